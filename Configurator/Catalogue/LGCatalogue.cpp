// LG phones, and the LG U8290 that answers as a Qualcomm device.
#include "CatalogueTables.h"
#include "ProbeModemCatalogue.h"

namespace Catalogue {

namespace {

using F = Field;

// What every branch writes after its name, with the flags and bearers it differs in.
Writes values(bool cpin, bool cops, bool csq, const char* bearers, bool forceOpsNum) {
    // The three leading flags are neighbouring bools, so swapped arguments still compile; their
    // order is CPIN, COPS, CSQ. Row 3 passes false, true, false, "GPRS&UMTS", true and so writes
    // CPIN false, COPS true, CSQ false and Force_OPS_Num true. All three flags are written in
    // every branch, so none of them depends on what ResetForProbe left.
    return {{F::ModemInitString, "E1V1&C1&D2"},
            {F::ModemTyp, DeviceFamily::LgTelit},
            {F::CPIN, cpin},
            {F::COPS, cops},
            {F::CSQ, csq},
            {F::XOn, true},
            {F::CTS, true},
            {F::DTR, true},
            {F::GSM_Typ, bearers},
            {F::Modem_Baud, "460800"},
            {F::MGF, "0"},
            {F::index_list, "0;10;17"},
            {F::Force_OPS_Num, forceOpsNum},
            {F::Modem_found, 1},
            {F::GDCONT_CID, "2"},
            Compute(F::GDIAL, Derived::DialFromCid),
            {F::GDCONT_PDP_Type, "IP"},
            Compute(F::GDCONT_PDP_ADDR, Derived::QuotedEmpty),
            {F::GDCONT_D_COMP, "0"},
            {F::GDCONT_H_COMP, "0"},
            Qos(F::GQMIN, {3, 4, 5, 9, 19}),
            Qos(F::GQREQ, {3, 4, 5, 9, 19})};
}
// Writes the name alone; row 3, whose members these are, supplies the shared values itself.
Row name(const char* id, Test test, const char* text) {
    return {QString::fromLatin1(id), std::move(test), {{F::Modem_Name, text}}};
}

// clang-format off
const Procedure& lg() {
    // Order matters: the Always() tests match any text, so row 3 has to follow "183" and "KG800",
    // and 3e has to follow 3a to 3d. A text with "8120" gets the name "LG U8120" plus the values
    // of row 3.
    static const Procedure procedure{
        QStringLiteral("LG"),
        {},
        {
            {"1", Has("183"), Join(Writes{{F::Modem_Name, "LG U8290"}}, values(false, false, true, "GPRS&UMTS", false))},
            {"2", Has("KG800"), Join(Writes{{F::Modem_Name, "LG KG800"}}, values(false, true, true, "GPRS", true))},
            {"3", Always(),
             {},
             {name("3a", Has("8110"), "LG U8110"), name("3b", Has("8120"), "LG U8120"),
              name("3c", Has("8500"), "LG U8500"), name("3d", Has("8xxx"), "LG U8130"),
              name("3e", Always(), "LG 3G Device")},
             values(false, true, false, "GPRS&UMTS", true)},
        },
        {},
        NoRow::Accept};
    return procedure;
}
// clang-format on

}  // namespace

const Procedure& LGCatalogue() { return lg(); }

}  // namespace Catalogue

ProbeModem::CatalogueOutcome ProbeModem::GetLGModem() { return RunCatalogue(Catalogue::LGCatalogue()); }
