/*
 * Picks the procedure that fills the modem parameter set for the attached device, by trying an
 * ordered table of tests on BRAND, MODEL, FIRMWARE and Port_Name until one holds. Select reports
 * the name of that entry and Run executes its action; both use the same lookup, so they agree
 * while the identity stays unchanged. CorrectBrand has to run before either, because the tests
 * read BRAND as it stands.
 */
#include "MakerDispatch.h"

#include "CatalogueRow.h"
#include "GlobalsAndUtils.h"
#include "ProbeModemCatalogue.h"

#include <vector>

namespace MakerDispatch {
namespace {

namespace G = GlobalsAndUtils;
using namespace Catalogue;

// Matches a part anywhere in the text, so a short part such as "183" or "NEC" also hits inside a
// longer word; keep that in mind when choosing a text and its place in the table.
bool has(const QString& text, const char* part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); }

bool hasAny(const QString& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (has(text, part)) return true;
    return false;
}

bool qualcomm() { return has(G::BRAND, "QUALCOMM INCORPORATED"); }

// The phones the dispatch knows without a catalogue of their own.
const Procedure& dispatchRows() {
    // Shared by all five rows. Modem_found is set here, so a row built without this list would
    // leave the device looking unsupported to the caller.
    static const Writes common = {
        {Field::Modem_Baud, "57600"},
        {Field::XOn, true},
        {Field::CTS, true},
        {Field::DTR, true},
        {Field::GSM_Typ, "GPRS"},
        {Field::index_list, "0;10;17"},
        {Field::GDCONT_PDP_Type, "IP"},
        {Field::Modem_found, 1},
        Qos(Field::GQMIN, {3, 4, 5, 9, 19}),
        Qos(Field::GQREQ, {3, 4, 5, 9, 19}),
    };
    static const Writes samsung = Join(Writes{{Field::ModemInitString, "E1V1&C1&D2"},
                                              {Field::ModemTyp, DeviceFamily::PacketData},
                                              {Field::MGF, "0"},
                                              {Field::GDCONT_D_COMP, "0"},
                                              {Field::GDCONT_H_COMP, "0"}},
                                       common);
    // Rows C, D and E take the dial string from a derivation on the CID, while A and B spell it
    // out. In row B the CID "5" and the text "*99***5#" belong together and have to change
    // together.
    static const Writes contextOne = {{Field::Force_OPS_Num, true},
                                      {Field::GDCONT_CID, "1"},
                                      Compute(Field::GDIAL, Derived::DialFromCid),
                                      Compute(Field::GDCONT_PDP_ADDR, Derived::QuotedEmpty)};
    static const Procedure procedure = {
        QStringLiteral("Samsung rows"),
        {},
        {
            {QStringLiteral("A"), Has("SGH-Q100"),
             Join(Writes{{Field::Modem_Name, "Samsung Q-100"},
                         {Field::CPIN, false},
                         {Field::CSQ, false},
                         {Field::COPS, false},
                         {Field::GDCONT_CID, "1"},
                         {Field::GDIAL, "*99#"},
                         {Field::GDCONT_PDP_ADDR, "0.0.0.0"}},
                  samsung)},
            {QStringLiteral("B"), HasAny({QStringLiteral("SGH-S300"), QStringLiteral("SGH-P300")}),
             Join(Writes{If(Has("SGH-S300"), {{Field::Modem_Name, "Samsung SGH-S300"}},
                            {{Field::Modem_Name, "Samsung SGH-P300"}}),
                         {Field::CPIN, false},
                         {Field::CSQ, false},
                         {Field::COPS, true},
                         {Field::Force_OPS_Num, true},
                         {Field::GDCONT_CID, "5"},
                         {Field::GDIAL, "*99***5#"},
                         Compute(Field::GDCONT_PDP_ADDR, Derived::QuotedEmpty),
                         DeviceKey("DEVICE_DEVICE_CELL_PHONE_NO_CSQ")},
                  samsung)},
            {QStringLiteral("C"), Has("SGH-D500"),
             Join(Writes{{Field::Modem_Name, "Samsung SGH-D500"},
                         {Field::CPIN, true},
                         {Field::CSQ, true},
                         {Field::COPS, false}},
                  contextOne, samsung)},
            {QStringLiteral("D"), Has("SGH-E720"),
             Join(Writes{{Field::Modem_Name, "Samsung SGH-E720"},
                         {Field::CPIN, false},
                         {Field::CSQ, false},
                         {Field::COPS, false}},
                  contextOne, samsung)},
            {QStringLiteral("E"), Has("NTN-000"),
             Join(Writes{{Field::Modem_Name, "Webbox S10"},
                         {Field::ModemInitString, "E0V1"},
                         {Field::ModemTyp, DeviceFamily::SierraWireless3G},
                         {Field::CSQ, true},
                         {Field::COPS, true},
                         {Field::MGF, "1"},
                         {Field::Roaming, true},
                         {Field::GDCONT_D_COMP, ""},
                         {Field::GDCONT_H_COMP, ""}},
                  contextOne, common)},
        },
        {},
        NoRow::NothingWritten,
    };
    return procedure;
}

CatalogueOutcome runDispatchRows() { return ProbeModem::RunCatalogue(dispatchRows()); }

struct Entry {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture; they read the globals at each call,
    // which lets the static table serve one device after another.
    bool (*test)();
    CatalogueOutcome (*action)();
};

// Whether the last run's procedure refused the device with the unsupported-device message.
bool refused = false;

// The first hit wins, so the order decides. A Qualcomm device with model "183" goes to Siemens
// when its firmware contains "M6250D-VM" and otherwise falls through to LG. Moving a broad test up
// would take devices away from the narrower ones below it.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = {
        {"GetBandLuxeModem", [] { return has(G::Port_Name, "uxe"); }, ProbeModem::GetBandLuxeModem},
        {"GetAlcatelModem", [] { return has(G::BRAND, "ALCATEL"); }, ProbeModem::GetAlcatelModem},
        {"GetZTEModem", [] { return has(G::BRAND, "ZTE INCORPORATED"); }, ProbeModem::GetZTEModem},
        {"GetNokiaModem", [] { return has(G::BRAND, "NOKIA"); }, ProbeModem::GetNokiaModem},
        {"GetSiemensModem",
         [] {
             // An empty maker answer that gets this far ends here, so the tests below see a
             // non-empty BRAND: a phone that reports only the model "SGH-D500" gets the Siemens
             // procedure, not the Samsung rows.
             return has(G::BRAND, "SIEMENS") || G::BRAND.isEmpty() ||
                    (qualcomm() && has(G::MODEL, "183") && has(G::FIRMWARE, "M6250D-VM"));
         },
         ProbeModem::GetSiemensModem},
        {"GetMotorolaModem", [] { return has(G::BRAND, "MOTOROLA"); }, ProbeModem::GetMotorolaModem},
        {"GetKessinModem",
         [] {
             return hasAny(G::BRAND, {"KESSIN", "PALMONE", "HANDSPRING", "TELULAR"});
         },
         ProbeModem::GetKessinModem},
        {"Samsung rows",
         [] {
             // These are the model texts of the rows in dispatchRows. A row added there is reached
             // only if its text is added here as well.
             return hasAny(G::MODEL, {"SGH-Q100", "SGH-S300", "SGH-P300", "SGH-D500", "SGH-E720", "NTN-000"});
         },
         runDispatchRows},
        {"GetHuaweiModem", [] { return has(G::BRAND, "HUAWEI"); }, ProbeModem::GetHuaweiModem},
        {"GetOstranModemGRP1",
         [] {
             // The exclusions pass some models on: "Roamcrest HSDPA" contains "ROAMCREST" and
             // would be taken here, but is let through to the GRP3 entry. Letter case plays no
             // part in these texts.
             return hasAny(G::MODEL, {"ROAMCREST", "MARVESSA"}) &&
                    !hasAny(G::MODEL, {"BRAIDEN", "ROAMCREST 3G+", "Roamcrest HSDPA", "Roamcrest HSUPA"});
         },
         ProbeModem::GetOstranModemGRP1},
        {"GetOstranModemGRP2", [] { return has(G::MODEL, "129") && has(G::BRAND, "OSTRAN"); },
         ProbeModem::GetOstranModemGRP2},
        {"GetOstranModemGRP3",
         [] {
             // The first list counts only together with the maker OSTRAN, the second with any
             // maker: "VESKA" from another maker is not taken here, "RCM378" is.
             return (hasAny(G::MODEL,
                            {"ROAMCREST BRAIDEN", "BRAIDEN LITE", "Braiden Quad Lite", "Roamcrest 3G+", "VESKA"}) &&
                     has(G::BRAND, "OSTRAN")) ||
                    hasAny(G::MODEL, {"Roamcrest HSDPA", "Roamcrest HSUPA", "RCM351", "RCM378", "RCM380", "RCMxxx"});
         },
         ProbeModem::GetOstranModemGRP3},
        {"GetLGModem", [] { return has(G::BRAND, "LG ELECTRONICS") || (qualcomm() && has(G::MODEL, "183")); },
         ProbeModem::GetLGModem},
        {"GetTelitModem", [] { return qualcomm() && has(G::MODEL, "GU1100"); }, ProbeModem::GetTelitModem},
        {"GetSamsungModem", [] { return has(G::MODEL, "129") || has(G::BRAND, "SAMSUNG") || has(G::MODEL, "183"); },
         ProbeModem::GetSamsungModem},
        {"GetPhilipsModem", [] { return has(G::BRAND, "PHILIPS"); }, ProbeModem::GetPhilipsModem},
        {"GetPanasonicModem", [] { return has(G::BRAND, "PANASONIC"); }, ProbeModem::GetPanasonicModem},
        {"GetNovatelModem", [] { return has(G::BRAND, "NOVATEL"); }, ProbeModem::GetNovatelModem},
        {"GetSierraModem", [] { return has(G::BRAND, "SIERRA"); }, ProbeModem::GetSierraModem},
        {"GetNECModem", [] { return has(G::BRAND, "NEC"); }, ProbeModem::GetNECModem},
        {"GetSENDoModem", [] { return has(G::BRAND, "SENDO"); }, ProbeModem::GetSENDoModem},
    };
    return table;
}

// Evaluates the tests afresh on each call; the pointer refers to the static table and so stays
// valid.
const Entry* selected() {
    for (const Entry& entry : entries())
        if (entry.test()) return &entry;
    return nullptr;
}

}  // namespace

void CorrectBrand() {
    // Compares the whole answer, so a longer one that merely contains "Y107" stays as it is.
    // Without the change the Kessin entry would miss the device, as it looks for "KESSIN" in
    // BRAND.
    if (G::BRAND.compare(QLatin1String("Y107"), Qt::CaseInsensitive) == 0) G::BRAND = QStringLiteral("KESSIN");
}

QString Select() {
    const Entry* entry = selected();
    return entry ? QString::fromLatin1(entry->name) : QString();
}

void Run() {
    // Cleared first, so that a run without a matching entry, or one whose action throws, does not
    // report the refusal of an earlier device.
    refused = false;
    if (const Entry* entry = selected()) refused = entry->action() == CatalogueOutcome::Unsupported;
}

bool Refused() { return refused; }

}  // namespace MakerDispatch
