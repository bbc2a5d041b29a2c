// Nokia phones and the Nokia data card.
#include "CatalogueTables.h"
#include "HandsetValues.h"
#include "ModulUtils.h"
#include "ProbeModemCatalogue.h"

namespace Catalogue {

namespace {

using F = Field;

// clang-format off
constexpr const char* kHscsdModes = "0;1;2;3;4;5;6;7;8;9;10";
// Same numbers as kHscsdModes with 17 added. Rows whose bearers include GPRS use this list, while
// rows 1 to 3, which carry HSCSD alone, use the shorter one. Row 5 ("0;1;4;10;17"), row 27 and the
// second-stage tests of row 22 ("0;10;17") spell out shorter lists of their own.
constexpr const char* kHscsdGprsModes = "0;1;2;3;4;5;6;7;8;9;10;17";
// Shared by many rows, so a change here reaches all of them. This list and kEdge10 are built
// during static initialization, while the table that copies them is built on the first call of
// nokia(). That call must therefore not come from a static initializer in another source file,
// which could run before these lists exist.
const Writes kQosOff{{F::QosUsed, false}};
// Has to be listed row by row, because naming EDGE among the bearers does not set edge_class. In
// family A the 6085 gets 10 from its name test, while the 6230i gets the same "GPRS&HSCSD&EDGE"
// bearers from the family and no class. The 6290 writes 32 in place of this list.
const Writes kEdge10{{F::edge_class, 10}};

// A family C device that no second-stage test names is kept as a 7600, not refused.
void reportTakenFor7600(ModemParameterSet&) {
    // Logs and changes nothing, which is why the parameter set has no name here. The hook sits in
    // the last second-stage row of family C under Always(), so it has to stay behind the tests
    // that name a model. The name remains what the earlier writes of row 22 made it: "Nokia 7600"
    // if no first-stage test put another in its place. The message says that the device was taken
    // as a 7600 by default and not turned away as unknown.
    ModulUtils::debugmsg(QStringLiteral(" vorerkannt als 7600 (Standard) und nicht als 'unbekannt' abgewiesen"));
}

// Values shared by the GPRS phones of rows 4 to 27. Rows 1 to 3 do not use it: they list their own
// init string and flags, and they differ, as the Communicator turns CPIN and COPS off and the Card
// Phone writes neither CSQ nor CPIN. A new value here reaches all the later rows, including
// families A, B and C, which join it into their family values.
Writes common() {
    // The init string holds modem commands without the leading AT: E0 turns echo off, V1 asks for
    // result codes in words, &C1 lets the carrier line follow the real carrier and &D2 hangs up
    // when DTR drops. Marking the modem as found belongs to this list too, so a row that leaves
    // common() out must write Modem_found itself, as rows 1 to 3 do.
    return Join(Writes{{F::ModemInitString, "E0V1&C1&D2"}, {F::CSQ, true}, {F::CPIN, true}, {F::COPS, true},
                       {F::MGF, "1"}, {F::Modem_found, 1}},
                StandardPdpContext(), StandardQosClasses());
}

// The columns of a row: family code, speed, bearers and modes.
Writes columns(int32_t family, const char* baud, const char* bearers, const char* modes) {
    // Writes all four fields at once, so its place in a row matters. Family A applies it after the
    // name tests, and each of its phones ends with 230400 and the same bearers. Family C does not
    // call it, because its first-stage tests have already chosen GSM_Typ: the 6682 has "GPRS&EDGE"
    // by then, and a bearer column in the family values would overwrite it.
    return {{F::ModemTyp, family}, {F::Modem_Baud, baud}, {F::GSM_Typ, bearers}, {F::index_list, modes}};
}

// A row of rows 4 to 27: its name writes, its columns, its further writes, the common values.
Row phone(const char* id, Test test, Writes names, Writes cols, Writes further = {}) {
    // A later write to the same field replaces an earlier one, so the order of the join is part of
    // the result. Further writes can correct a column, but they stand before common(): a row that
    // passed its own MGF or CSQ here would lose it again. Row 18, for example, writes the name
    // "Nokia 6650", then 57600 with "GPRS&HSCSD", then QosUsed false, then the common values. The
    // lists arrive by value, so the column list shared by many rows is left unchanged.
    return {QString::fromLatin1(id), std::move(test), Join(std::move(names), cols, further, common())};
}
// A fixed name that does not look at the device again, for rows whose test already settles the
// model.
Writes named(const char* name) { return {{F::Modem_Name, name}}; }
// For a row whose test covers two variants of a phone. The part tested must be the mark of the
// special variant, because everything else that passed the row's test gets the other name.
Writes namedIf(const char* part, const char* name, const char* otherwise) {
    // The condition is stored in the table and decided when the row is applied, since the table is
    // built once for the whole run. In row 6, a device with "NOKIA 6310I" becomes "Nokia 6310i"
    // and any other 6310 becomes "Nokia 6310". In row 17 the second name can be the 3660 without a
    // further test, because the row admits just the 3650 and the 3660.
    return {If(Has(part), {{F::Modem_Name, name}}, {{F::Modem_Name, otherwise}})};
}
// For the inner tests of families A and B. Unlike phone(), it adds neither columns nor common
// values; those come from the enclosing row, so a row made this way is incomplete outside a
// family.
Row nameTest(const char* id, Test test, const char* name, Writes further = {}) {
    // The further writes matter most in family B, where the family values are already in place.
    // Test 14-2 starts from 57600 and "GPRS&HSCSD" and replaces them with 460800 and "GPRS&EDGE",
    // then adds edge class 10; the family code and the mode list stay. Test 14-1 has no further
    // writes, so the 5100 keeps 57600. In family A a speed or bearer given here would be
    // overwritten by the family values that follow.
    return {QString::fromLatin1(id), std::move(test), Join(named(name), further)};
}

// Keep the order of the rows when adding a phone. Tests look for a piece of text, so a longer
// model name must stand before the shorter one it contains: 6230I before 6230, N93i before N93,
// E61i before E61. Some numbers also appear in two places, such as 6260 in rows 12 and 14 and 6234
// in rows 13 and 22, and there the position decides which values the phone gets.
const Procedure& nokia() {
    // Declared above the table because the table's initializer copies it into the rows. Family B
    // also starts from these values before its name tests adjust them. Row 19 writes out its
    // columns although speed, bearers and modes are the same, because the 7610 belongs to the
    // NokiaGprs family and not to NokiaHscsd.
    static const Writes gprsHscsd = columns(DeviceFamily::NokiaHscsd, "57600", "GPRS&HSCSD", kHscsdGprsModes);
    // Row 22 shows why a family can need two stages. A 6682 starts as "Nokia 7600" with
    // "GPRS&UMTS&HSCSD", test 22-4 turns that into "Nokia 6682" with "GPRS&EDGE", and the family
    // values add 460800 and the full mode list. An E60 matches no first-stage name; after the
    // family values, 22-s1 sets its name, its bearers and the short list "0;10;17". That test has
    // to come second, or the family's mode list would replace the short one. Row 27 differs from
    // the others by also testing the firmware text for "RM-86".
    static const Procedure procedure{
        QStringLiteral("Nokia"),
        {},
        {
            {"1", AllOf({Has("CARD"), Has("PHONE")}),
             Join(named("Nokia Card Phone 2"), columns(DeviceFamily::NokiaCardPhone, "38400", "HSCSD", kHscsdModes),
                  Writes{{F::ModemInitString, "E0V1&D2&C1"}, {F::COPS, true}, {F::MGF, "1"}, {F::Modem_found, 1},
                         DeviceKey("DEVICE_NOKIA_CARDPHONE_2_0")})},
            {"2", Has("NOKIA 6210"),
             Join(Writes{If(Check(OnInterfaceKind5), {{F::Modem_Name, "SoftRadius-Nokia 6210"}},
                            {{F::Modem_Name, "Nokia 6210"}})},
                  columns(DeviceFamily::NokiaHscsd, "38400", "HSCSD", kHscsdModes),
                  Writes{{F::ModemInitString, "E0V1&C1&D2"}, {F::COPS, true},
                         If(Check(OnInterfaceKind5), {{F::MGF, "0"}}, {{F::MGF, "1"}}), {F::Modem_found, 1}})},
            {"3", Has("COMMUNICATOR"),
             Join(named("Nokia Communicator"), columns(DeviceFamily::NokiaCardPhone, "57600", "HSCSD", kHscsdModes),
                  Writes{{F::ModemInitString, "E0V1&C1&D2"}, {F::CSQ, true}, {F::CPIN, false}, {F::COPS, false},
                         {F::MGF, "1"}, {F::Modem_found, 1}})},
            phone("4", Has("NOKIA 8310"), named("Nokia 8310"), gprsHscsd),
            phone("5", HasAny({"NOKIA 8390", "NOKIA 6670"}),
                  {If(Has("NOKIA 8390"), {{F::Modem_Name, "Nokia 8390"}},
                      Join(named("Nokia 6670"), kQosOff))},
                  columns(DeviceFamily::NokiaHscsd, "57600", "GPRS", "0;1;4;10;17")),
            phone("6", Has("NOKIA 6310"), namedIf("NOKIA 6310I", "Nokia 6310i", "Nokia 6310"), gprsHscsd),
            phone("7", Has("NOKIA 6510"), named("Nokia 6510"), gprsHscsd),
            phone("8", Has("NOKIA 7650"), named("Nokia 7650"), gprsHscsd),
            phone("9", Has("NOKIA 7500"), named("Nokia 7500"), gprsHscsd),
            phone("10", Has("NOKIA 30"), named("Nokia 30"), gprsHscsd),
            phone("11", Has("NOKIA 8910"), namedIf("8910i", "Nokia 8910i", "Nokia 8910"), gprsHscsd),
            phone("12", Has("NOKIA 6260"), named("Nokia 6260"), gprsHscsd),
            // Family A: the name tests first, then the family values.
            {"13",
             HasAny({"3110", "3111", "3230", "3250", "5140", "6021", "6085", "6111", "6125", "6230", "6234", "6822",
                     "7373", "8600", "9300"}),
             {},
             {
                 nameTest("13-1", Has("NOKIA 6230I"), "Nokia 6230i", kQosOff),
                 nameTest("13-2", Has("NOKIA 6822"), "Nokia 6822", kQosOff),
                 nameTest("13-3", Has("NOKIA 3230"), "Nokia 3230", kQosOff),
                 nameTest("13-4", Has("NOKIA 3250"), "Nokia 3250", kQosOff),
                 nameTest("13-5", Has("NOKIA 3110"), "Nokia 3110", kQosOff),
                 nameTest("13-6", Has("NOKIA 3111"), "Nokia 3111", kQosOff),
                 nameTest("13-7", Has("6230"), "Nokia 6230", kQosOff),
                 nameTest("13-8", Has("6234"), "Nokia 6234", kQosOff),
                 nameTest("13-9", Has("NOKIA 9300i"), "Nokia 9300i", kQosOff),
                 nameTest("13-10", Has("NOKIA 9300"), "Nokia 9300", kQosOff),
                 {"13-11", Has("5140"), Join(namedIf("Nokia 5140i", "Nokia 5140i", "Nokia 5140"), kQosOff)},
                 nameTest("13-12", Has("NOKIA 6021"), "Nokia 6021", kQosOff),
                 nameTest("13-13", Has("NOKIA 6085"), "Nokia 6085", Join(kQosOff, kEdge10)),
                 nameTest("13-14", Has("NOKIA 6125"), "Nokia 6125", Join(kQosOff, kEdge10)),
                 nameTest("13-15", Has("NOKIA 7373"), "Nokia 7373", Join(kQosOff, kEdge10)),
                 nameTest("13-16", Has("NOKIA 8600"), "Nokia 8600 Luna", Join(kQosOff, kEdge10)),
                 nameTest("13-17", Has("6111"), "Nokia 6111", Join(kQosOff, kEdge10)),
             },
             Join(columns(DeviceFamily::NokiaGprs, "230400", "GPRS&HSCSD&EDGE", kHscsdGprsModes), common())},
            // Family B: the family values first, so that a name test's speed and bearers win.
            {"14",
             HasAny({" 51", " 5200", " 5300", " 5310", " 5610", " 5700", "6103", "6110", "6120", "6151", "6170",
                     "6220", "6260", "6267", "6280", "6288", "6290", "6300", "6500", " 68", " 72", " 73", " 7900"}),
             Join(gprsHscsd, common()),
             {
                 nameTest("14-1", Has("NOKIA 5100"), "Nokia 5100"),
                 nameTest("14-2", Has("NOKIA 5200"), "Nokia 5200",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&EDGE"}}, kEdge10)),
                 nameTest("14-3", Has("NOKIA 5300"), "Nokia 5300",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&EDGE"}}, kEdge10)),
                 nameTest("14-4", Has("NOKIA 5700"), "Nokia 5700",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&HSCSD&UMTS"}}, kQosOff)),
                 nameTest("14-5", Has("NOKIA 5610"), "Nokia 5610 XpressMusic",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&HSCSD&EDGE&UMTS"}}, kQosOff)),
                 nameTest("14-6", Has("NOKIA 5310"), "Nokia 5310 XpressMusic",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&HSCSD&EDGE&UMTS"}}, kQosOff)),
                 nameTest("14-7", Has("6110"), "Nokia 6110 Navigator",
                          Join(Writes{{F::GSM_Typ, "GPRS&HSCSD&UMTS"}}, kQosOff)),
                 nameTest("14-8", Has("6120"), "Nokia 6120 classic",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&HSCSD&EDGE&UMTS&HSDPA"}},
                               kQosOff)),
                 nameTest("14-9", Has("6267"), "Nokia 6267", Join(Writes{{F::GSM_Typ, "GPRS&EDGE&UMTS"}}, kQosOff)),
                 nameTest("14-10", Has("NOKIA 6220"), "Nokia 6220"),
                 nameTest("14-11", Has("NOKIA 6280"), "Nokia 6280",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&HSCSD&UMTS"}}, kQosOff)),
                 nameTest("14-12", Has("NOKIA 6500s"), "Nokia 6500 slide",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&HSCSD&EDGE&UMTS"}}, kQosOff)),
                 nameTest("14-13", Has("NOKIA 6800"), "Nokia 6800"),
                 nameTest("14-14", Has("NOKIA 6810"), "Nokia 6810"),
                 nameTest("14-15", Has("NOKIA 6820"), "Nokia 6820", kQosOff),
                 nameTest("14-16", Has("NOKIA 7200"), "Nokia 7200"),
                 nameTest("14-17", Has("NOKIA 7210"), "Nokia 7210"),
                 nameTest("14-18", Has("NOKIA 7250I"), "Nokia 7250i"),
                 nameTest("14-19", Has("NOKIA 7250"), "Nokia 7250"),
                 nameTest("14-20", Has("NOKIA 7270"), "Nokia 7270"),
                 nameTest("14-21", Has("NOKIA 7380"), "Nokia 7380"),
                 nameTest("14-22", Has("NOKIA 7390"), "Nokia 7390",
                          {{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}}),
                 nameTest("14-23", Has("NOKIA 7900"), "Nokia 7900 Prism",
                          {{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}}),
                 nameTest("14-24", Has("NOKIA 7280"), "Nokia 7280",
                          {{F::Modem_Baud, "230400"}, {F::GSM_Typ, "GPRS&HSCSD&EDGE"}}),
                 nameTest("14-25", Has("7370"), "Nokia 7370",
                          Join(Writes{{F::Modem_Baud, "230400"}, {F::GSM_Typ, "GPRS&HSCSD&EDGE"}}, kEdge10)),
                 nameTest("14-26", Has("6103"), "Nokia 6103",
                          Join(Writes{{F::Modem_Baud, "230400"}, {F::GSM_Typ, "GPRS&HSCSD&EDGE"}}, kEdge10)),
                 nameTest("14-27", Has("6170"), "Nokia 6170",
                          Join(Writes{{F::Modem_Baud, "230400"}, {F::GSM_Typ, "GPRS&HSCSD&EDGE"}}, kEdge10)),
                 nameTest("14-28", Has("NOKIA 6151"), "Nokia 6151",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&HSCSD&UMTS"}}, kQosOff)),
                 nameTest("14-29", Has("NOKIA 6288"), "Nokia 6288",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}}, kQosOff, kEdge10)),
                 nameTest("14-30", Has("NOKIA 6290"), "Nokia 6290",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}}, kQosOff,
                               Writes{{F::edge_class, 32}})),
                 nameTest("14-31", Has("NOKIA 6300"), "Nokia 6300",
                          Join(Writes{{F::Modem_Baud, "460800"}, {F::GSM_Typ, "GPRS&EDGE"}}, kQosOff, kEdge10)),
             }},
            phone("15", Has("NOKIA 6100"), named("Nokia 6100"), gprsHscsd),
            phone("16", Has("NOKIA 6610"), namedIf("NOKIA 6610I", "Nokia 6610i", "Nokia 6610"), gprsHscsd),
            phone("17", HasAny({"NOKIA 3650", "NOKIA 3660"}), namedIf("NOKIA 3650", "Nokia 3650", "Nokia 3660"),
                  gprsHscsd),
            phone("18", Has("NOKIA 6650"), named("Nokia 6650"), gprsHscsd, kQosOff),
            phone("19", Has("NOKIA 7610"), named("Nokia 7610"), columns(DeviceFamily::NokiaGprs, "57600", "GPRS&HSCSD", kHscsdGprsModes),
                  kQosOff),
            phone("20", Has("NOKIA 6600"), named("Nokia 6600"), gprsHscsd),
            phone("21", Has("NOKIA N-GAGE"), namedIf("QD", "Nokia N-Gage QD", "Nokia N-Gage"), gprsHscsd),
            // Family C: a fallback name, first-stage names, the family values, second-stage names.
            {"22",
             HasAny({"7600", "7710", "6630", "6680", "6681", "6682", "6233", "6234", "E90", "E70", "E50", "N70", "N76",
                     "N7", "N8", "N9", "N00", "E60", "E6", "6131", "6133"}),
             Join(named("Nokia 7600"), kQosOff, Writes{{F::GSM_Typ, "GPRS&UMTS&HSCSD"}}),
             {
                 {"22-1", Has("6680"), {{F::Modem_Name, "Nokia 6680"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSCSD"}}},
                 {"22-2", Has("6630"), {{F::Modem_Name, "Nokia 6630"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSCSD"}}},
                 {"22-3", Has("6681"), {{F::Modem_Name, "Nokia 6681"}, {F::GSM_Typ, "GPRS&EDGE&HSCSD"}}},
                 {"22-4", Has("6682"), {{F::Modem_Name, "Nokia 6682"}, {F::GSM_Typ, "GPRS&EDGE"}}},
                 {"22-5", Has("6233"), {{F::Modem_Name, "Nokia 6233"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}}},
                 {"22-6", Has("7710"), {{F::Modem_Name, "Nokia 7710"}, {F::GSM_Typ, "GPRS&EDGE&HSCSD"}}},
                 {"22-7", Has("N76"), {{F::Modem_Name, "Nokia N76"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSCSD"}}},
                 {"22-8", Has("N70"), {{F::Modem_Name, "Nokia N70"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSCSD"}}},
                 {"22-9", Has("E70"), {{F::Modem_Name, "Nokia E70"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSCSD"}}},
                 {"22-10", Has("E50"), {{F::Modem_Name, "Nokia E50"}, {F::GSM_Typ, "GPRS&EDGE&HSCSD"}}},
                 {"22-11", Has("N80"), {{F::Modem_Name, "Nokia N80"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSCSD"}}},
                 {"22-12", Has("N81"), {{F::Modem_Name, "Nokia N81"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSCSD"}}},
                 {"22-13", Has("N90"), {{F::Modem_Name, "Nokia N90"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSCSD"}}},
                 {"22-14", Has("N91"), {{F::Modem_Name, "Nokia N91"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}}},
                 {"22-15", Has("N93i"), {{F::Modem_Name, "Nokia N93i"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}}},
                 {"22-16", Has("N93"), {{F::Modem_Name, "Nokia N93"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}}},
                 {"22-17", Has("N95"),
                  {{F::Modem_Name, "Nokia N95"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"}, {F::mModemMaxHSDPASpeed, 3600}}},
                 {"22-18", Has("Nokia N00"),
                  {{F::Modem_Name, "Nokia N95 8GB"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"},
                   {F::mModemMaxHSDPASpeed, 3600}}},
                 {"22-19", Has("E90"),
                  {{F::Modem_Name, "Nokia E90"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"}, {F::mModemMaxHSDPASpeed, 3600}}},
                 {"22-20", Has("E61i"), {{F::Modem_Name, "Nokia E61i"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSCSD"}}},
                 {"22-21", Has("E61"), {{F::Modem_Name, "Nokia E61"}, {F::GSM_Typ, "GPRS&EDGE&UMTS&HSCSD"}}},
                 {"22-22", Has("E62"), {{F::Modem_Name, "Nokia E62"}, {F::GSM_Typ, "GPRS&EDGE"}}},
             },
             Join(Writes{{F::ModemTyp, DeviceFamily::NokiaGprs}, {F::Modem_Baud, "460800"}, {F::index_list, kHscsdGprsModes}}, common()),
             {
                 {"22-s1", Has("E60"), {{F::Modem_Name, "Nokia E60"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}, {F::index_list, "0;10;17"}}},
                 {"22-s2", Has("E65"), {{F::Modem_Name, "Nokia E65"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}, {F::index_list, "0;10;17"}}},
                 {"22-s3", Has("N71"), {{F::Modem_Name, "Nokia N71"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}, {F::index_list, "0;10;17"}}},
                 {"22-s4", Has("N73"), {{F::Modem_Name, "Nokia N73"}, {F::GSM_Typ, "GPRS&EDGE&UMTS"}, {F::index_list, "0;10;17"}}},
                 {"22-s5", Has("6131"),
                  {{F::Modem_Name, "Nokia 6131"}, {F::GSM_Typ, "GPRS&EDGE"}, {F::index_list, "0;10;17"},
                   DeviceKey("DEVICE_NOKIA_6131")}},
                 {"22-s6", Has("6133"), {{F::Modem_Name, "Nokia 6133"}, {F::GSM_Typ, "GPRS&EDGE"}, {F::index_list, "0;10;17"}}},
                 {"22-s-", Always(), {Hook(reportTakenFor7600)}},
             }},
            phone("23", Has("6620"), named("Nokia 6620"), columns(DeviceFamily::NokiaHscsd, "230400", "GPRS&HSCSD&EDGE", kHscsdGprsModes),
                  kQosOff),
            phone("24", Has("6102"), named("Nokia 6102i"), columns(DeviceFamily::NokiaHscsd, "460800", "GPRS&EDGE", kHscsdGprsModes)),
            phone("25", Has("9500"), named("Nokia 9500"), columns(DeviceFamily::NokiaHscsd, "460800", "GPRS&HSCSD&EDGE", kHscsdGprsModes)),
            phone("26", HasAny({"8800", "8801", "Sirocco"}),
                  {If(Has("Sirocco"), {{F::Modem_Name, "Nokia 8800 Sirocco Edition"}},
                      {If(Has("8801"), {{F::Modem_Name, "Nokia 8801"}}, {{F::Modem_Name, "Nokia 8800"}})})},
                  columns(DeviceFamily::NokiaHscsd, "230400", "GPRS&HSCSD&EDGE", kHscsdGprsModes), kQosOff),
            phone("27", AllOf({Has("Nokia"), AnyOf(Source::FIRMWARE, {"RM-86"})}), named("Nokia 5500"),
                  columns(DeviceFamily::NokiaHscsd, "230400", "GPRS&EDGE", "0;10;17"), kQosOff),
        },
        {},
        NoRow::Unsupported};
    // The table is a function-local static: the first call builds it, later calls return the same
    // object, and the reference stays valid until the program ends.
    return procedure;
}
// clang-format on

}  // namespace

// Makes the table reachable by name from outside, as nokia() itself is hidden in the unnamed
// namespace.
const Procedure& NokiaCatalogue() { return nokia(); }

}  // namespace Catalogue

// The table holds the Nokia knowledge and RunCatalogue applies it to the current device, so
// supporting another phone means adding a row and not code here. The first probe also pays for
// building the table.
ProbeModem::CatalogueOutcome ProbeModem::GetNokiaModem() { return RunCatalogue(Catalogue::NokiaCatalogue()); }
