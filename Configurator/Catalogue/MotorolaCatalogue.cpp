// Motorola phones (and the Telit MG10 that answers as one).
#include "CatalogueTables.h"
#include "HandsetValues.h"
#include "ProbeModemCatalogue.h"

namespace Catalogue {

namespace {

using F = Field;

// clang-format off
const Writes kLines{{F::XOn, true}, {F::CTS, true}, {F::DTR, true}};
// Both flags are written out because ResetForProbe sets them to true. A row that leaves them out
// keeps true: row 4 passes an empty flag list to phone9 and so ends with CPIN and COPS true, while
// row 3, through gprs9, ends with both false.
const Writes kNoPinNoOps{{F::CPIN, false}, {F::COPS, false}};
// After ResetForProbe only Force_OPS_Num changes through this list, from false to true; the other
// two repeat the reset values, so the result holds whatever was written before it.
const Writes kPinOpsNumeric{{F::CPIN, true}, {F::Force_OPS_Num, true}, {F::COPS, true}};
// Overrides values that row 11 writes ahead of its members. For "V360" the row first gives 57600
// and "GPRS", then member 11i replaces them with 230400 and "GPRS&EDGE"; the writes that close the
// row touch neither field, so the member's values stand.
const Writes kEdge230400{{F::Modem_Baud, "230400"}, {F::GSM_Typ, "GPRS&EDGE"}};

Writes name(const char* text) { return {{F::Modem_Name, text}}; }
// The second name is used whenever the part is absent, so the row's own test must already have
// narrowed the text to the two models. Row 2 matches "280"; a text with "280i" becomes "Motorola
// TP 280i" and any other becomes "Motorola TP 280". In row 4 a text holding both "70" and "80" is
// named V70, because "70" is the part tested.
Writes nameIf(const char* part, const char* text, const char* otherwise) {
    // The condition is stored in the table as data: Has gets only the part to look for, as there
    // is no model text yet when the table is built.
    return {If(Has(part), name(text), name(otherwise))};
}
// OnIrDA is handed over as a function and not called here. The table is built once, so a result
// taken now would fix the speed for every later probe, whatever port it uses.
Writes speedIrDA() { return {If(Check(OnIrDA), {{F::Modem_Baud, "38400"}}, {{F::Modem_Baud, "57600"}})}; }

// The V-series phone of the early rows: "E0V1", family 9, its speed, PIN and operator flags,
// the lines, its bearers, MGF "0", its modes, recognised.
Writes phone9(Writes speed, Writes flags, Writes lines, const char* bearers, const char* modes) {
    // Speed, flags and lines are lists so that a caller can pass a conditional write or nothing at
    // all: row 2 passes speedIrDA() and a USB-dependent choice of CTS and DTR, row 4 an empty flag
    // list. The packet data values are not included; callers that need them join
    // StandardPacketDataValues() afterwards. Adding, removing or moving a write here also affects
    // the fixed position used in xDMA9.
    return Join(Writes{{F::ModemInitString, "E0V1"}, {F::ModemTyp, DeviceFamily::Motorola}}, speed, flags, lines,
                Writes{{F::GSM_Typ, bearers}, {F::MGF, "0"}, {F::index_list, modes}, {F::Modem_found, 1}});
}
Writes gprs9(const char* baud = "57600", const char* bearers = "GPRS") {
    // Without arguments this gives 57600 and "GPRS"; row 7 passes "230400" and "GPRS&EDGE" and
    // keeps everything else. PIN and operator flags are always off here, which is why row 4, which
    // leaves them at their reset values, calls phone9 directly.
    return Join(phone9({{F::Modem_Baud, baud}}, kNoPinNoOps, kLines, bearers, "0;10;17"), StandardPacketDataValues());
}
// The CDMA and TDMA phones: no packet data, only the analog mode.
Writes xDMA9(const char* bearers) {
    // StandardPacketDataValues() is left out, so these rows write no GDCONT field and the empty
    // strings from ResetForProbe remain. The mode list is "0" where the GPRS rows have "0;10;17".
    Writes writes = phone9({{F::Modem_Baud, "57600"}}, kNoPinNoOps, kLines, bearers, "0");
    // The position is counted by hand: 2 writes for init string and type, 1 for speed, 2 flags, 3
    // lines and 1 for the bearers make 9, so the new entry lands between GSM_Typ and MGF. Changing
    // the length of kNoPinNoOps, kLines or the start of phone9 moves it, and a list shorter than 9
    // would make the iterator invalid.
    writes.insert(writes.begin() + 9, Write{F::xDMA, true});  // after the bearers
    return writes;
}
// For a row that is complete in itself: the name writes come first, then the values, and there are
// no members.
Row single(const char* id, Test test, Writes names, Writes writes) {
    return {QString::fromLatin1(id), std::move(test), Join(std::move(names), writes)};
}
// The name is optional here, unlike in single. Members 9e, 9f and 9l write none, so the name that
// row 9 derived from the model text, with "Motorola " in front, remains.
Row member(const char* id, Test test, Writes writes) { return {QString::fromLatin1(id), std::move(test), std::move(writes)}; }

// Tests look for parts of the model text, so many texts fit several rows and the order decides.
// "V80" also contains the "V8" of row 9, so row 4 comes first, and it excludes "980" to leave that
// phone to row 9. Row 5 excludes "360" and "600" because V360 and V600 contain "60" but belong to
// row 11. Rows 6 and 9 must precede row 11, whose "V3" and "V6" also occur in "V300", "RAZRV3x"
// and "RAZRV6".
const Procedure& motorola() {
    // Members follow the same rule: 9a precedes 9c because "RAZRV3xx" contains "RAZRV3x", and 11i
    // precedes 11l because "V360" contains "V3". A member's writes override those its row makes
    // first. For "MODEL=Z3" row 9 writes "GPRS&UMTS" and 460800; 9g then changes the bearers to
    // "GPRS&EDGE", adds edge_class 12 and leaves the speed. Member 9l has to clear CPIN and COPS
    // itself, as row 9 sets neither.
    static const Procedure procedure{
        QStringLiteral("Motorola"),
        {},
        {
            single("1", Has("L SERIES"), name("Motorola L Series / TP260"),
                   Join(Writes{{F::ModemInitString, "E0V1&C1&D2S95=47"}, {F::ModemTyp, DeviceFamily::MotorolaNec}}, speedIrDA(),
                        Writes{{F::XOn, true}, {F::CTS, false}, {F::DTR, true}, {F::GSM_Typ, "GPRS"}, {F::MGF, "0"},
                               {F::COPS, false}, {F::index_list, "0;10;17"}, {F::Modem_found, 1}},
                        StandardPacketDataValues())),
            single("2", Has("280"), nameIf("280i", "Motorola TP 280i", "Motorola TP 280"),
                   Join(phone9(speedIrDA(), kNoPinNoOps,
                               {{F::XOn, true},
                                If(AnyOf(Source::Port0, {"USB"}), {{F::CTS, false}, {F::DTR, false}},
                                   {{F::CTS, true}, {F::DTR, true}})},
                               "GPRS", "0;10;17"),
                        StandardPacketDataValues())),
            single("3", AllOf({Has("66"), Has("V")}), name("Motorola v66"), gprs9()),
            single("4", AllOf({HasAny({"70", "80"}), Has("V"), Not(Has("980"))}),
                   nameIf("70", "Motorola V70", "Motorola V80"),
                   Join(phone9({{F::Modem_Baud, "57600"}}, {}, kLines, "GPRS", "0;10;17"), StandardPacketDataValues())),
            {"5", AllOf({Has("60"), Not(Has("360")), Not(Has("600"))}),
             {},
             {
                 single("5a", Has("60I"), name("Motorola V60i"), gprs9()),
                 single("5b", Has("60C"), name("Motorola V60c"), xDMA9("CDMA")),
                 single("5c", Has("60T"), name("Motorola V60t"), xDMA9("TDMA")),
                 single("5d", Has("60G"), name("Motorola V60G"), gprs9()),
                 {"5e", Always(), {}, {}, {}, {}, NoRow::NothingWritten},
             }},
            single("6", HasAny({"720", "V300"}), nameIf("720", "Motorola T720/i", "Motorola V300"), gprs9()),
            single("7", Has("725"), name("Motorola T725E"), gprs9("230400", "GPRS&EDGE")),
            single("8", Has("270"), name("Motorola 270c"), xDMA9("CDMA")),
            // The 3G phones: the name from the model text, then the family values, then a member's.
            {"9",
             HasAny({"820", "830", "835", "845", "920", "925", "980", "1000", "1050", "RAZRV3x", "RAZRV6", "PEBL", "K1",
                     "MODEL=Z3", "Z6", "Z8", "V8", "MODEL=L9", "MODEL=K3"}),
             Join(Writes{Compute(F::Modem_Name, Derived::AfterMODEL, "Motorola "), {F::ModemInitString, "E0"},
                         {F::ModemTyp, DeviceFamily::UnlistedHandset}},
                  kLines,
                  Writes{{F::GSM_Typ, "GPRS&UMTS"}, {F::Modem_Baud, "460800"}, {F::MGF, "0"},
                         {F::index_list, "0;10;17"}, {F::Modem_found, 1}},
                  StandardPacketDataValues()),
             {
                 member("9a", Has("RAZRV3xx"),
                        Join(name("Motorola MOTORAZR V3xx"), Writes{{F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"}},
                             kPinOpsNumeric, Writes{{F::CIMI, true}})),
                 member("9b", Has("MODEL=K3"),
                        Join(name("Motorola MOTOKRZR K3"), Writes{{F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"}},
                             kPinOpsNumeric, Writes{{F::CIMI, true}, {F::mModemMaxHSDPASpeed, 3600}})),
                 member("9c", Has("RAZRV3x"),
                        Join(name("Motorola RAZR V3x"), kPinOpsNumeric, Writes{DeviceKey("DEVICE_MOTOROLA_RAZR_V3X")})),
                 member("9d", Has("RAZRV6"),
                        Join(name("Motorola RAZR MAXX V6"), Writes{{F::GSM_Typ, "GPRS&UMTS&HSDPA"}}, kPinOpsNumeric,
                             Writes{{F::CIMI, true}})),
                 member("9e", Has("PEBL U6"), kPinOpsNumeric),
                 member("9f", Has("1050"), Join(kPinOpsNumeric, Writes{{F::CSQ, true}})),
                 member("9g", Has("MODEL=Z3"),
                        Join(kPinOpsNumeric, Writes{{F::CSQ, true}}, name("Motorola MOTORIZR Z3"),
                             Writes{{F::GSM_Typ, "GPRS&EDGE"}, {F::edge_class, 12}, {F::CIMI, true}})),
                 member("9h", Has("V8"),
                        Join(Writes{{F::CPIN, false}, {F::Force_OPS_Num, true}, {F::COPS, false}, {F::CSQ, true}},
                             name("Motorola MOTORAZR V8"),
                             Writes{{F::GSM_Typ, "GPRS&EDGE"}, {F::edge_class, 12}, {F::CIMI, true}})),
                 member("9i", Has("Z8"),
                        Join(Writes{{F::CPIN, false}, {F::Force_OPS_Num, true}, {F::COPS, false},
                                    {F::OPS_Manually, true}, {F::CSQ, true}},
                             name("Motorola MOTORIZR Z8"),
                             Writes{{F::GSM_Typ, "GPRS&EDGE"}, {F::edge_class, 12}, {F::CIMI, true}})),
                 member("9j", Has("SLVR L9"),
                        Join(kPinOpsNumeric, Writes{{F::CSQ, true}}, name("Motorola MOTOSLVR L9"),
                             Writes{{F::GSM_Typ, "GPRS&EDGE"}, {F::edge_class, 10}, {F::CIMI, true}})),
                 member("9k", Has("K1"),
                        Join(kPinOpsNumeric, Writes{{F::CSQ, true}}, name("Motorola KRZR K1"),
                             Writes{{F::GSM_Typ, "GPRS&EDGE"}, {F::CIMI, true}})),
                 member("9l", Always(), kNoPinNoOps),
             }},
            {"10", AllOf({HasAny({"350", "450", "650"}), Has("C")}),
             {},
             {
                 member("10a", Has("350"), name("Motorola C350")),
                 member("10b", Has("450"), name("Motorola C450")),
                 member("10c", Always(), name("Motorola C650")),
             },
             gprs9()},
            {"11", HasAny({"V1", "V3", "V4", "V5", "V6", "A780", "E5", "E1", "V360", "L7", "L6"}),
             Join(kNoPinNoOps, kLines, Writes{{F::Modem_Baud, "57600"}, {F::GSM_Typ, "GPRS"}}),
             {
                 member("11a", Has("400"), name("Motorola V400")),
                 member("11b", Has("500"), name("Motorola V500")),
                 member("11c", Has("525"), name("Motorola V525")),
                 member("11d", Has("550"),
                        {If(Has("V"), name("Motorola V550"), {If(Has("E"), name("Motorola E550"))})}),
                 member("11e", Has("545"), name("Motorola V545")),
                 member("11f", Has("535"), name("Motorola V535")),
                 member("11g", Has("600"), name("Motorola Y120")),
                 member("11h", Has("V620"), name("Motorola V620")),
                 member("11i", Has("V360"),
                        Join(name("Motorola V360"), kEdge230400, Writes{{F::CPIN, true}, {F::COPS, true},
                                                                        {F::Force_OPS_Num, true}})),
                 member("11j", Has("L6"),
                        Join(name("Motorola L6"), Writes{{F::CPIN, true}, {F::COPS, true}, {F::Force_OPS_Num, true}})),
                 member("11k", Has("L7"),
                        Join(name("Motorola SLVR L7"), kEdge230400,
                             Writes{{F::CPIN, true}, {F::COPS, true}, {F::Force_OPS_Num, true}})),
                 member("11l", Has("V3"), name("Motorola V3")),
                 member("11m", Has("180"), name("Motorola V180")),
                 member("11n", Has("551"), Join(name("Motorola V551"), kEdge230400)),
                 member("11o", Has("V557"), Join(name("Motorola V557"), kEdge230400)),
                 member("11p", Has("635"), Join(name("Motorola V635"), kEdge230400)),
                 member("11q", Has("547"), Join(name("Motorola V547"), kEdge230400)),
                 member("11r", Has("E1"),
                        Join(name("Motorola E1 iTunes"), kEdge230400,
                             Writes{{F::CPIN, true}, {F::COPS, true}, {F::Force_OPS_Num, true}})),
                 member("11s", Has("A780"),
                        Join(name("Motorola A780"), kEdge230400,
                             Writes{{F::CPIN, true}, {F::COPS, false}, {F::CSQ, true}})),
                 member("11t", Always(), name("Motorola Vxxx")),
             },
             Join(Writes{{F::ModemInitString, "E0V1"}, {F::ModemTyp, DeviceFamily::Motorola}, {F::MGF, "0"}, {F::index_list, "0;10;17"},
                         {F::Modem_found, 1}},
                  StandardPacketDataValues())},
            single("12", AllOf({Has("365"), Has("E")}), name("Motorola E365"), gprs9()),
            single("13", AllOf({Has("398"), Has("E")}), name("Motorola E398"), gprs9()),
            single("14", AllOf({Has("20"), Has("G")}), name("Motorola G20"), gprs9()),
            single("15", AllOf({Has("250-000"), Has("I")}), name("Telit MG10"), gprs9()),
        },
        {},
        NoRow::Unsupported};
    // The procedure ends with NoRow::Unsupported where the LG one has NoRow::Accept: there is no
    // Always() row at the top level, so a text can match nothing. Row 5 has its own case, 5e, for
    // a "60" without I, C, T or G after it.
    return procedure;
}
// clang-format on

}  // namespace

const Procedure& MotorolaCatalogue() { return motorola(); }

}  // namespace Catalogue

// The table only describes tests and writes; RunCatalogue applies them. ResetForProbe has to come
// first, since rows such as 4 rely on its CPIN and COPS values.
ProbeModem::CatalogueOutcome ProbeModem::GetMotorolaModem() { return RunCatalogue(Catalogue::MotorolaCatalogue()); }
