// Siemens and BenQ-Siemens phones.
#include "CatalogueTables.h"
#include "HandsetValues.h"
#include "ProbeModemCatalogue.h"

namespace Catalogue {

namespace {

using F = Field;

// Builds a member row of the family: the name first, then what differs from the family's own
// writes. Row 6, for instance, sets DTR false although the family sets it true through the shared
// lines, so a member's writes have to take effect after those of its family. Most members pass no
// further writes and differ in the name alone.
Row name(const char* id, Test test, const char* modemName, Writes further = {}) {
    return {QString::fromLatin1(id), std::move(test), Join(Writes{{F::Modem_Name, modemName}}, further)};
}

// clang-format off
const Procedure& siemens() {
    // Shared by the S40 and S42 rows and kept apart from hscsdModes so that each row can put its
    // own switches in between: S40 turns off CSQ, CPIN and COPS, S42 just COPS.
    static const Writes hscsd{{F::ModemInitString, "E0V1&D2&C1S0=0"}, {F::ModemTyp, DeviceFamily::SiemensHscsd}, {F::Modem_Baud, "57600"}};
    // Ends with Modem_found 1 because this maker has no defaults: each of the five top rows has to
    // bring that write itself, and a new top row needs it too.
    static const Writes hscsdModes{{F::GSM_Typ, "HSCSD"}, {F::MGF, "0"},
                                   {F::index_list, "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16"}, {F::Modem_found, 1}};
    // Used by the family, EF and U10/U15 rows. S40 and S42 do not include it, so for them XOn, CTS
    // and DTR keep the captured values.
    static const Writes lines{{F::XOn, true}, {F::CTS, true}, {F::DTR, true}};
    // Some texts contain others, so the order of rows matters: MC60 also contains C60, and its row
    // 15 has to stay ahead of row 16. The Always row 32 has to stay last, as it fits whatever
    // reaches it; a CF75 enters the family by "75", fits no named member and becomes "Siemens xx".
    // Firmware M6250D-VM opens the family whatever the model says, and row 30 tests it again to
    // supply the name. In the EF row an EF81 or EF91 gets its name, while another EF model gets
    // the settings but no name write.
    static const Procedure procedure{
        QStringLiteral("Siemens"),
        {},
        {
            {"S40", Has("S40"), Join(Writes{{F::Modem_Name, "Siemens S40"}}, hscsd, Writes{{F::CSQ, false}, {F::CPIN, false}, {F::COPS, false}}, hscsdModes)},
            {"S42", Has("S42"), Join(Writes{{F::Modem_Name, "Siemens S42"}}, hscsd, Writes{{F::COPS, false}}, hscsdModes)},
            {"family",
             Any({AllOf({HasAny({"45", "46", "50", "55", "56", "60", "X1", "65"}), Not(Has("SL4"))}),
                  HasAny({"6R", "6V", "75", "S68", "EL71", "C81", "S81"}), AnyOf(Source::FIRMWARE, {"M6250D-VM"})}),
             Join(Writes{{F::ModemInitString, "E0V1&C1&D2"}, {F::ModemTyp, DeviceFamily::SiemensGprs}, {F::Modem_Baud, "57600"}}, lines,
                  Writes{{F::COPS, true}, {F::Force_OPS_Num, true}, {F::GSM_Typ, "GPRS&HSCSD"}, {F::MGF, "0"},
                         {F::index_list, "0;1;4;10;17"}},
                  StandardPdpContextEmptyAddress(), StandardQosClasses(), Writes{{F::Modem_found, 1}}),
             {
                 name("1", Has("S45"), "Siemens S45 "),
                 name("2", Has("ME45"), "Siemens ME45"),
                 name("3", Has("MT50"), "Siemens MT50"),
                 name("4", Has("C45"), "Siemens C45"),
                 name("5", Has("M50"), "Siemens M50"),
                 name("6", Has("S55"), "Siemens S55", {{F::DTR, false}}),
                 name("7", Has("C55"), "Siemens C55"),
                 name("8", Has("SL55"), "Siemens SL55"),
                 name("9", Has("SL56"), "Siemens SL56"),
                 name("10", Has("C56"), "Siemens C56"),
                 name("11", Has("M56"), "Siemens M56"),
                 name("12", Has("A55"), "Siemens A55"),
                 name("13", Has("M55"), "Siemens M55"),
                 name("14", Has("S46"), "Siemens S46"),
                 name("15", Has("MC60"), "Siemens MC60"),
                 name("16", Has("C60"), "Siemens C60"),
                 name("17", Has("M65"), "Siemens M65"),
                 name("18", HasAny({"S65", "S6V"}), "Siemens S65"),
                 name("19", HasAny({"SK65", "SK6R"}), "Siemens SK65", {{F::ModemTyp, DeviceFamily::SiemensSK65}}),
                 name("20", Has("SX1"), "Siemens SX1", {{F::CPIN, false}, {F::CSQ, false}, {F::COPS, false}}),
                 name("21", Has("CX65"), "Siemens CX65", {{F::CPIN, false}, {F::CSQ, false}, {F::COPS, false}}),
                 name("22", Has("CX75"), "Siemens CX75"),
                 name("23", Has("M75"), "Siemens M75"),
                 name("24", Has("SL75"), "Siemens SL75", {{F::GSM_Typ, "GPRS&EDGE"}}),
                 name("25", Has("C81"), "BenQ-Siemens C81", {{F::GSM_Typ, "GPRS&EDGE"}}),
                 name("26", Has("S75"), "Siemens S75", {{F::GSM_Typ, "GPRS&EDGE"}}),
                 name("27", Has("SXG75"), "Siemens SXG75", {{F::GSM_Typ, "GPRS&EDGE&UMTS"}}),
                 name("28", Has("S68"), "BenQ-Siemens S68", {{F::GSM_Typ, "GPRS"}}),
                 name("29", Has("EL71"), "BenQ-Siemens EL71", {{F::GSM_Typ, "GPRS"}}),
                 name("30", Any({Has("S81"), AnyOf(Source::FIRMWARE, {"M6250D-VM"})}), "BenQ-Siemens S81",
                      {{F::GSM_Typ, "GPRS&UMTS"}}),
                 name("31", Has("175"), "Quorvia pathstride box mini",
                      {{F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"}, {F::Modem_Baud, "460800"}}),
                 name("32", Always(), "Siemens xx"),
             }},
            {"EF", Has("EF"),
             Join(Writes{If(Has("EF81"), {{F::Modem_Name, "BenQ-Siemens EF81"}},
                            {If(Has("EF91"), {{F::Modem_Name, "BenQ-Siemens EF91"}})}),
                         {F::ModemInitString, "E0V1&C1&D2"}, {F::ModemTyp, DeviceFamily::SiemensGprs}, {F::Modem_Baud, "460800"}},
                  lines,
                  Writes{{F::COPS, true}, {F::Force_OPS_Num, true}, {F::GSM_Typ, "GPRS&UMTS"}, {F::MGF, "0"},
                         {F::index_list, "0;10;17"}},
                  StandardPdpContextEmptyAddress(), StandardQosClasses(), Writes{{F::Modem_found, 1}})},
            {"U10/U15", HasAny({"U10", "U15"}),
             Join(Writes{Compute(F::Modem_Name, Derived::AfterMODEL, "Siemens "), {F::ModemInitString, "E0"},
                         {F::ModemTyp, DeviceFamily::UnlistedHandset}, {F::Modem_Baud, "460800"}},
                  lines,
                  Writes{{F::CPIN, false}, {F::COPS, false}, {F::GSM_Typ, "GPRS&UMTS"}, {F::MGF, "0"},
                         {F::index_list, "0;10;17"}},
                  StandardPdpContext(), StandardQosClasses(), Writes{{F::Modem_found, 1}})},
        },
        {},
        NoRow::Unsupported};
    // A model that no top row takes ends in NoRow::Unsupported. An SL45 is such a case: it
    // contains "45", but the exclusion of "SL4" rejects it, and the family's other model texts do
    // not fit it either, so only the M6250D-VM firmware would let it in.
    return procedure;
}
// clang-format on

}  // namespace

// Returns a reference to the function-local static table, which stays valid until static objects
// are destroyed at exit.
const Procedure& SiemensCatalogue() { return siemens(); }

}  // namespace Catalogue

// May lead to the message and the quit request, since the table treats an unlisted model as
// unsupported; a caller has to expect the application to be closing afterwards.
ProbeModem::CatalogueOutcome ProbeModem::GetSiemensModem() { return RunCatalogue(Catalogue::SiemensCatalogue()); }
