// Samsung phones, and the 3G devices of other makers that answer with their model numbers.
#include "CatalogueTables.h"
#include "ProbeModemCatalogue.h"

#include <initializer_list>
#include <utility>

namespace Catalogue {

namespace {

using F = Field;

// clang-format off
constexpr const char* kNoCsqKey = "DEVICE_DEVICE_CELL_PHONE_NO_CSQ";

// A single-model row: name, then the columns it writes (null: not written).
struct Columns {
    // Has to be a key that SKLDev::Value accepts; the invariants test looks up each one.
    const char* key = nullptr;
    // Has to be one of the seven speeds the invariants test lists. Row 13 gives a key and bearers
    // but null here, so it leaves the speed as it was.
    const char* baud = nullptr;
    const char* bearers = nullptr;
    // 0 writes false and 1 writes true, so "not written" needs a third value: false is itself
    // something that rows write. Row 4 stops after cpin 0; csq and cops stay -1 and add no write.
    int cpin = -1, csq = -1, cops = -1;  // -1: not written
};
// Builds a row in a fixed order: names, device key, speed, bearers, the three switches, then the
// further writes. The columns are given by position, so {kNoCsqKey, "460800", "GPRS&EDGE", 0, -1,
// 0} of row 6 writes CPIN false, leaves CSQ alone and writes COPS false.
Row model(const char* id, const char* part, Writes names, Columns c, Writes further = {}) {
    Writes writes = std::move(names);
    if (c.key) writes.push_back(DeviceKey(c.key));
    if (c.baud) writes.push_back({F::Modem_Baud, c.baud});
    if (c.bearers) writes.push_back({F::GSM_Typ, c.bearers});
    // The comparison with 1 makes the value a bool, the kind that other rows write to these fields
    // as true or false.
    for (const auto& [field, value] :
         std::initializer_list<std::pair<Field, int>>{{F::CPIN, c.cpin}, {F::CSQ, c.csq}, {F::COPS, c.cops}})
        if (value >= 0) writes.push_back({field, value == 1});
    return {QString::fromLatin1(id), Has(part), Join(std::move(writes), further)};
}
// A list of one write, the shape that both a row and the names parameter of model() take. Row 20
// spells its list out because it needs a second, conditional name: a D600E also contains D600, so
// the plain name comes first and the If replaces it.
Writes name(const char* text) { return {{F::Modem_Name, text}}; }

// Settings common to the maker stand in the defaults, Modem_found 1 among them, so no row has to
// write it. The "family" row is entered by 129 or 183 and tells its phones apart by FIRMWARE: Z140
// there gives "Samsung SGH-Z140/V", and a firmware that fits none of F1 to F3 falls to the Always
// row F4. Row 24 knows the SGH-D730 by the text "Master", not by its number.
const Procedure& samsung() {
    // Shared by rows 7 to 11. Rows 6, 12 and 13 also have the bearers GPRS&EDGE but do not pass
    // it, so they leave edge_class unwritten.
    static const Writes edge10{{F::edge_class, 10}};
    // GDIAL is derived from GDCONT_CID and stored as a field of its own, so a row that changes the
    // context has to repeat the derivation after it. Row 24 does so: it replaces context 3 of the
    // defaults by 5 and then computes GDIAL again. The HSDPA speed is likewise a separate write;
    // rows 16 and 18 list HSDPA as a bearer without giving a speed, and the member keeps its
    // earlier value.
    static const Procedure procedure{
        QStringLiteral("Samsung"),
        {{F::ModemInitString, "E1V1&C1&D2"}, {F::ModemTyp, DeviceFamily::PacketData}, {F::MGF, "0"}, {F::index_list, "0;10;17"},
         {F::Force_OPS_Num, true}, {F::Modem_found, 1}, {F::GDCONT_CID, "3"}, Compute(F::GDIAL, Derived::DialFromCid),
         {F::GDCONT_PDP_Type, "IP"}, Compute(F::GDCONT_PDP_ADDR, Derived::QuotedEmpty), {F::GDCONT_D_COMP, "0"},
         {F::GDCONT_H_COMP, "0"}, Qos(F::GQMIN, {3, 4, 5, 9, 19}), Qos(F::GQREQ, {3, 4, 5, 9, 19})},
        {
            {"brand", Not(AnyOf(Source::BRAND, {"SAMSUNG"})), name("3G Device")},
            {"Samsung", Always(),
             {{F::COPS, false}, {F::CSQ, true}, {F::XOn, true}, {F::CTS, true}, {F::DTR, true}},
             {
                 {"family", HasAny({"129", "183"}),
                  {{F::GSM_Typ, "GPRS&UMTS"}, {F::Modem_Baud, "460800"}, {F::CPIN, false}},
                  {
                      {"F1", AnyOf(Source::FIRMWARE, {"Z500"}), name("Samsung SGH-Z500")},
                      {"F2", AnyOf(Source::FIRMWARE, {"Z140"}), name("Samsung SGH-Z140/V")},
                      {"F3", AnyOf(Source::FIRMWARE, {"ZM60"}), name("Samsung SGH-ZM60/V")},
                      {"F4", Always(), name("Samsung SGH-Z105/Z110V")},
                  }},
                 model("1", "SGH-Z107", name("Samsung SGH-Z107"), {}),
                 model("2", "SGH-J600", name("Samsung SGH-J600"), {nullptr, nullptr, nullptr, 0, 0, 1}),
                 model("3", "SGH-Z130", name("Samsung SGH-Z130"), {}),
                 model("4", "Z150", name("Samsung SGH-Z150"), {kNoCsqKey, "460800", "GPRS&UMTS", 0}),
                 model("5", "L760", name("Samsung SGH-L760"), {kNoCsqKey, "460800", "GPRS&EDGE&UMTS", 0}),
                 model("6", "E590", name("Samsung SGH-E590"), {kNoCsqKey, "460800", "GPRS&EDGE", 0, -1, 0}),
                 model("7", "P310", name("Samsung SGH-P310"), {kNoCsqKey, "460800", "GPRS&EDGE", 0, 0, 1}, edge10),
                 model("8", "SGH-X830", name("Samsung SGH-X830"), {kNoCsqKey, "460800", "GPRS&EDGE", 0, 0, 1}, edge10),
                 model("9", "SGH-U600", name("Samsung SGH-U600"), {kNoCsqKey, "460800", "GPRS&EDGE", 0, 0, 1}, edge10),
                 model("10", "SGH-E900", name("Samsung SGH-E900"), {kNoCsqKey, "460800", "GPRS&EDGE", 0, 0, 1}, edge10),
                 model("11", "SGH-E250", name("Samsung SGH-E250"), {kNoCsqKey, "460800", "GPRS&EDGE", 0, 0, 1}, edge10),
                 model("12", "D900", name("Samsung SGH-D900"), {kNoCsqKey, "460800", "GPRS&EDGE", 0}),
                 model("13", "Z400", name("Samsung SGH-Z400"), {kNoCsqKey, nullptr, "GPRS&EDGE", 0}),
                 model("14", "SGH-ZV10", name("Samsung SGH-ZV10"), {nullptr, "460800", "GPRS&UMTS", 0, -1, 1}),
                 model("15", "SGH-Z320i", name("Samsung SGH-Z320i"), {nullptr, "460800", "GPRS&UMTS", 1, -1, 1}),
                 model("16", "SGH-Z560", name("Samsung SGH-Z560"), {nullptr, "460800", "GPRS&UMTS&HSDPA", 1, -1, 1}),
                 model("17", "SGH-A707", name("Samsung SGH-A707"), {nullptr, "460800", "GPRS&UMTS", 1, -1, 1}),
                 model("18", "SGH-ZV50", name("Samsung SGH-ZV50"), {nullptr, "460800", "GPRS&UMTS&HSDPA", 1, -1, 1}),
                 model("19", "SGH-U700", name("Samsung SGH-U700"),
                       {nullptr, "460800", "GPRS&EDGE&UMTS&HSDPA", 1, -1, 1}, {{F::mModemMaxHSDPASpeed, 3600}}),
                 model("20", "D600",
                       {{F::Modem_Name, "Samsung SGH-D600"}, If(Has("D600E"), name("Samsung SGH-D600E"))},
                       {nullptr, "230400", "GPRS&EDGE", 1}),
                 model("21", "SGH-D800", name("Samsung SGH-D800"), {nullptr, "230400", "GPRS&EDGE", 0, 0, 1}),
                 model("22", "SGH-F300", name("Samsung SGH-F300"), {nullptr, "460800", "GPRS&EDGE", 0, 0, 1}),
                 model("23", "SGH-X700", name("Samsung SGH-X700"), {nullptr, "460800", "GPRS&EDGE", 1, 1, 0}),
                 model("24", "Master", name("Samsung SGH-D730"), {nullptr, "230400", "GPRS&EDGE", 0, 0, 0},
                       {Compute(F::GDCONT_PDP_ADDR, Derived::TwoCommas), {F::GDCONT_CID, "5"},
                        Compute(F::GDIAL, Derived::DialFromCid)}),
                 model("25", "SGH-F500", name("Samsung SGH-F500"),
                       {"DEVICE_GENERIC_CELL_PHONE", "460800", "GPRS&EDGE&UMTS&HSDPA", 1, 1, 1},
                       {{F::mModemMaxHSDPASpeed, 1800}}),
                 model("26", "SGH-F480", name("Samsung SGH-F480"),
                       {"DEVICE_GENERIC_CELL_PHONE", "460800", "GPRS&EDGE&UMTS&HSDPA", 1, 1, 1},
                       {{F::mModemMaxHSDPASpeed, 7200}}),
             }},
        },
        {},
        NoRow::Accept};
    return procedure;
}
// clang-format on

}  // namespace

// The builder has internal linkage, so other files reach the table through this function. The
// table is created on the first call, and later calls return the same object.
const Procedure& SamsungCatalogue() { return samsung(); }

}  // namespace Catalogue

ProbeModem::CatalogueOutcome ProbeModem::GetSamsungModem() { return RunCatalogue(Catalogue::SamsungCatalogue()); }
