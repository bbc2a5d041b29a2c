// The data-card makers' tables, one table of cases per procedure with a line per row of
// the device list: each case runs the procedure on a device's identity texts and checks
// the whole parameter set, every member the row does not write keeping its entry value.
#include "CatalogueFixture.h"
#include "PhoneOstran3G.h"
#include "ProbeModemCatalogue.h"

namespace {

using namespace cataloguetest;

// Compared as text, so the order of the bearers counts.
constexpr const char* kHsdpa = "GPRS&EDGE&UMTS&HSDPA";
// The trailing semicolon belongs to the expected value; 0;10;17 in other rows has none. The two
// spellings are not interchangeable, because the sets are compared as text.
constexpr const char* k17to20 = "17;18;19;20;";

// Filled by position, with the four device texts always written out. None of these may be null,
// since runCases builds a std::string from each; "" stands for a text the device does not give.
// Only brand may be null or left out.
struct Case {
    const char* model;
    const char* firmware;
    const char* port;
    const char* modelAdd;
    Outcome outcome;
    Expected expected;            // what the procedure writes; nothing when it does not recognise the device
    const char* brand = nullptr;  // the table's brand when null
};

// One runner for all the makers. The procedure comes in as a plain function pointer, so a new
// maker needs only its table and its expected sets, not a runner of its own.
class MakerCatalogueTest : public CatalogueFixture {
  protected:
    // Gives each case a fresh phone, sets the identity texts, takes the snapshot and only then
    // calls the procedure. The return value and the whole parameter set are checked separately, so
    // a row that returns the right outcome but writes one member too many still fails.
    void runCases(Outcome (*procedure)(), const char* brand, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            startProbe(std::make_shared<klPhone>());
            // A row's own brand goes first. It lets one table also check the maker test itself:
            // "sierra wireless" in lower case must still be accepted, and "Acme" with the known
            // model AC875 must not.
            identity(c.brand ? c.brand : brand, c.model, c.firmware, c.port);
            // Set before the snapshot, so it counts as an input. The Ostran 3G rows build names
            // from it.
            GlobalsAndUtils::MODEL_ADD = QString::fromUtf8(c.modelAdd);
            const std::string what = std::string(c.model) + " / " + c.firmware + " / " + c.port + " / " + c.modelAdd;
            const auto entry = snapshot();
            EXPECT_EQ(procedure(), c.outcome) << what;
            // For a device that is not recognised, the empty set demands that nothing at all was
            // written, so a procedure must not leave its family defaults behind before it gives
            // up.
            expectWhole(entry, c.outcome == R ? c.expected : Expected{}, what);
        }
    }
};

// Huawei: the family defaults, then the row's name, finer id, speed, modes, bearers and flags.
const Expected kHuaweiDefaults{
    {"DeviceId", "5009"},      {"ModemInitString", "E1"}, {"ModemTyp", "29"},     {"MGF", "0"},
    {"index_list", "17;18;"},  {"XOn", "true"},           {"CTS", "true"},        {"DTR", "false"},
    {"GSM_Typ", "GPRS&UMTS"},  {"Modem_Baud", "460800"},  {"CPIN", "false"},      {"COPS", "false"},
    {"CBST7", "false"},        {"Modem_found", "1"},      {"GDCONT_CID", "1"},    {"GDIAL", "*99***1#"},
    {"GDCONT_PDP_Type", "IP"}, {"GDCONT_PDP_ADDR", ",,"}, {"GDCONT_D_COMP", "0"}, {"GDCONT_H_COMP", "0"},
    {"GQMIN", "2,4,3,5,1"},    {"GQREQ", "2,4,3,5,10"},   {"mModemID", "2903"},   {"OPS_Count_max", "120"}};
// What most rows switch on. Roaming and Force_OPS_Num are not among the family defaults, while
// CPIN and COPS turn from false to true.
const Expected kHuaweiAllFlags{{"Roaming", "true"}, {"CPIN", "true"}, {"COPS", "true"}, {"Force_OPS_Num", "true"}};
// Has no COPS entry, because for E612 and E618 that flag depends on the firmware. Those rows add
// copsOn or copsOff through the last argument of huawei().
const Expected kHuaweiE610Flags{{"Roaming", "true"}, {"CPIN", "true"}, {"Force_OPS_Num", "true"}};

// Joined from general to specific: defaults, the row's columns, flags, extras, with the later
// value winning. A column given as kNot is one the row does not write, so E600 keeps the default
// modes 17;18; and the bearers GPRS&UMTS, while its mModemID goes from 2903 to 2901.
Expected huawei(const char* name, const char* modemId, const char* speed, const char* modes, const char* bearers,
                const Expected& flags, const Expected& further = {}) {
    return join(kHuaweiDefaults,
                Expected{{"Modem_Name", name},
                         {"mModemID", modemId},
                         {"mModemMaxHSDPASpeed", speed},
                         {"index_list", modes},
                         {"GSM_Typ", bearers}},
                flags, further);
}

// The E600 cases fix the firmware rule: 11.07.01 and 12.01.01 bring all flags, 11.06.05 brings
// none, and "11.07" with only two groups brings none either. For E612 and E618 the text M6250C, in
// either case, keeps COPS off; an empty firmware or "11.0" turns it on. Bare numbers such as "183"
// or "226" also lead to a row, and "E660a" has one where "E660" has none.
TEST_F(MakerCatalogueTest, Huawei) {
    // copsOff repeats the family default, so the firmware test shows in the cases that expect
    // copsOn. Both are passed last, after flags that leave COPS out.
    const Expected copsOn{{"COPS", "true"}}, copsOff{{"COPS", "false"}};
    runCases(
        &ProbeModem::GetHuaweiModem, "HUAWEI",
        {
            {"X1759", "11.07.01", "", "", R,
             huawei("HUAWEI E600 Data Card", "2901", kNot, kNot, kNot, kHuaweiAllFlags)},
            // Newer firmware is current too; older or incomparable firmware leaves the flags alone.
            {"E600", "12.01.01", "", "", R, huawei("HUAWEI E600 Data Card", "2901", kNot, kNot, kNot, kHuaweiAllFlags)},
            {"E600", "11.06.05", "", "", R, huawei("HUAWEI E600 Data Card", "2901", kNot, kNot, kNot, {})},
            {"E600", "11.07", "", "", R, huawei("HUAWEI E600 Data Card", "2901", kNot, kNot, kNot, {})},
            {"E600", "no digits", "", "", R, huawei("HUAWEI E600 Data Card", "2901", kNot, kNot, kNot, {})},
            {"E618", "m6250c-x", "", "", R,
             huawei("HUAWEI E618 Data Card", "2903", kNot, k17to20, "GPRS&UMTS", kHuaweiE610Flags, copsOff)},
            {"E618", "11.0", "", "", R,
             huawei("HUAWEI E618 Data Card", "2903", kNot, k17to20, "GPRS&UMTS", kHuaweiE610Flags, copsOn)},
            {"183", "", "", "", R,
             huawei("HUAWEI E612 Data Card", "2903", kNot, k17to20, "GPRS&UMTS", kHuaweiE610Flags, copsOn)},
            {"E612", "M6250C", "", "", R,
             huawei("HUAWEI E612 Data Card", "2903", kNot, k17to20, "GPRS&UMTS", kHuaweiE610Flags, copsOff)},
            {"226", "", "", "", R, huawei("HUAWEI E620 Data Card", "2903", kNot, k17to20, kHsdpa, kHuaweiAllFlags)},
            {"E620", "", "", "", R, huawei("HUAWEI E620 Data Card", "2903", kNot, k17to20, kHsdpa, kHuaweiAllFlags)},
            {"E660a", "", "", "", R,
             huawei("HUAWEI E660A Data Card", "2903", "7200", k17to20, kHsdpa, kHuaweiAllFlags)},
            {"E800", "", "", "", R, huawei("HUAWEI E800 Data Card", "2907", "7200", k17to20, kHsdpa, kHuaweiAllFlags)},
            {"E870", "", "", "", R,
             huawei("HUAWEI E870 HSUPA Data Card", "2908", "7200", k17to20, kHsdpa, kHuaweiAllFlags)},
            {"e17x", "", "", "", R, huawei("HUAWEI USB Stick E170 ", "2908", "7200", k17to20, kHsdpa, kHuaweiAllFlags)},
            {"209", "", "", "", R,
             huawei("HUAWEI E220 HSDPA USB MODEM", "2905", "3600", k17to20, kHsdpa, kHuaweiAllFlags)},
            {"E220", "11.117.09.04.00", "", "", R,
             huawei("HUAWEI E220 HSDPA USB MODEM", "2905", "3600", k17to20, kHsdpa, kHuaweiAllFlags)},
            {"E270", "", "", "", R,
             huawei("HUAWEI E270 HSDPA USB MODEM", "2906", "7200", k17to20, kHsdpa, kHuaweiAllFlags)},
            {"E272", "", "", "", R,
             huawei("Marvessa E272 USB MODEM", "2909", "7200", k17to20, kHsdpa, kHuaweiAllFlags)},
            {"E630", "", "", "", R,
             huawei("HUAWEI E630 Data Card", "2904", "3600", "0;17;18;20;", "GSM&GPRS&EDGE&UMTS&HSDPA", kHuaweiAllFlags,
                    {{"OPS_Count_max", "120"}})},
            {"E169", "", "", "", R, huawei("Huawei E169", "2911", "7200", k17to20, kHsdpa, kHuaweiAllFlags)},
            {"E180", "", "", "", R, huawei("Huawei E180", "2911", "7200", k17to20, kHsdpa, kHuaweiAllFlags)},
            // The first row that holds wins.
            {"E618 E620", "", "", "", R,
             huawei("HUAWEI E618 Data Card", "2903", kNot, k17to20, "GPRS&UMTS", kHuaweiE610Flags, copsOn)},
            {"E220 E270", "", "", "", R,
             huawei("HUAWEI E220 HSDPA USB MODEM", "2905", "3600", k17to20, kHsdpa, kHuaweiAllFlags)},
            // Through the gate by "E660" alone: the defaults, and the name the device had.
            {"E660", "", "", "", R, kHuaweiDefaults},
            {"E1550", "", "", "", U, {}},
        });
}

// The only row of this maker, so its whole set is written out without a helper. The text
// "mf332-xyz" shows that lower case and a suffix are accepted, and MF330 shows that a near number
// is not: it must come back unknown with no member changed.
TEST_F(MakerCatalogueTest, ZTE) {
    // clang-format off
    const Expected mf332{
        {"DeviceId", "5046"},       {"ModemInitString", "E0V1"},    {"ModemTyp", "30"},
        {"MGF", "0"},               {"XOn", "true"},                {"CTS", "true"},
        {"DTR", "false"},           {"Modem_Baud", "460800"},       {"CBST7", "false"},
        {"Modem_found", "1"},       {"GDCONT_CID", "1"},            {"GDIAL", "*99***1#"},
        {"GDCONT_PDP_Type", "IP"},  {"GDCONT_PDP_ADDR", ",,"},      {"GDCONT_D_COMP", "0"},
        {"GDCONT_H_COMP", "0"},     {"GQMIN", "2,4,3,5,1"},         {"GQREQ", "2,4,3,5,10"},
        {"mModemID", "2904"},       {"OPS_Count_max", "120"},       {"Modem_Name", "Zoruded Turbo Data Card"},
        {"index_list", k17to20},    {"Roaming", "true"},            {"CPIN", "true"},
        {"COPS", "true"},           {"Force_OPS_Num", "true"},      {"GSM_Typ", kHsdpa},
        {"mModemMaxHSDPASpeed", "3600"}};
    runCases(&ProbeModem::GetZTEModem, "ZTE INCORPORATED", {
        {"mf332-xyz", "", "", "", R, mf332},
        {"MF330", "", "", "", U, {}},
    });
    // clang-format on
}

// Sierra Wireless: no defaults; every row writes the common values and its own columns.
const Expected kSierraCommon{
    {"ModemInitString", "V1"}, {"Modem_Baud", "115200"}, {"XOn", "true"},           {"CTS", "true"},
    {"DTR", "true"},           {"COPS", "true"},         {"Force_OPS_Num", "true"}, {"MGF", "1"},
    {"GDCONT_CID", "1"},       {"GDIAL", "*99***1#"},    {"GDCONT_PDP_Type", "IP"}, {"GDCONT_PDP_ADDR", "0.0.0.0"},
    {"GDCONT_D_COMP", "0"},    {"GDCONT_H_COMP", "0"},   {"GQMIN", "3,4,5,9,19"},   {"GQREQ", "3,4,5,9,19"},
    {"Modem_found", "1"}};

// Every parameter is a const char*, so the compiler accepts two that are swapped. Take care with
// csq and roaming, which stand side by side: MC8781 is the row that expects them to differ as
// "false" and "true". AC750 passes kNot for roaming, which means not written and is not the same
// as "false".
Expected sierra(const char* name, const char* deviceId, const char* family, const char* bearers, const char* csq,
                const char* roaming, const char* modes, const char* speed, const Expected& further = {}) {
    return join(kSierraCommon,
                Expected{{"Modem_Name", name},
                         {"DeviceId", deviceId},
                         {"ModemTyp", family},
                         {"GSM_Typ", bearers},
                         {"CSQ", csq},
                         {"Roaming", roaming},
                         {"index_list", modes},
                         {"mModemMaxHSDPASpeed", speed}},
                further);
}

// Row order decides when a text holds two numbers. "AC775 AC750" must give AC750, and "AC860 850"
// must give AC850 although 860 stands first in the text. "MC8775 AC881" must give the 875U and not
// the 881. The endings matter as well: AC881E and AC881 have rows of their own. MC7700 has the
// right brand but no row, and ends with N, just like a foreign brand.
TEST_F(MakerCatalogueTest, SierraWireless) {
    // Named because more than one case expects each of these four sets. The second case in each
    // pair reaches the same row by another text or brand, so its set must be identical, not merely
    // similar.
    const Expected ac750 = sierra("Sierra Wireless AC750", "1120", "14", "GPRS", "true", kNot, "0;10;17", kNot);
    const Expected ac850 = sierra("Sierra Wireless AC850", "5001", "17", kHsdpa, "true", "true", k17to20, kNot);
    const Expected ac860 = sierra("Sierra Wireless AC860", "5002", "17", kHsdpa, "true", "true", k17to20, kNot);
    const Expected ac875u =
        sierra("Sierra Wireless AirCard 875U", "5059", "17", kHsdpa, "true", "true", k17to20, "3600");
    runCases(
        &ProbeModem::GetSierraModem, "Sierra Wireless",
        {
            {"AC750", "", "", "", R, ac750},
            {"AC775 AC750", "", "", "", R, ac750},
            {"AC775", "", "", "", R,
             sierra("Sierra Wireless AC775", "1121", "14", "GPRS&EDGE", "true", "true", "0;10;17", kNot)},
            {"AC850", "", "", "", R, ac850},
            {"AC860", "", "", "", R, ac860},
            {"ac860", "", "", "", R, ac860, "sierra wireless"},
            // Inside the first gate the digit groups alone are looked at.
            {"AC860 850", "", "", "", R, ac850},
            {"AC875", "", "", "", R,
             sierra("Sierra Wireless AC875", "5059", "17", kHsdpa, "true", "true", k17to20, "3600",
                    {{"OPS_Count_max", "120"}})},
            {"AC875", "", "", "", N, {}, "Acme"},
            {"MC8755", "", "", "", R,
             sierra("Sierra Wireless Aircard USB-Modem (8755)", "5059", "17", kHsdpa, "true", "true", k17to20, "1800")},
            {"MC8775", "", "", "", R, ac875u},
            {"MC8775 AC881", "", "", "", R, ac875u},
            {"MC8781", "", "", "", R,
             sierra("Sierra Wireless AirCard 881U", "5059", "17", kHsdpa, "false", "true", k17to20, "3600")},
            {"AC881E", "", "", "", R,
             sierra("Sierra Wireless AirCard 881E", "5059", "17", kHsdpa, "true", "true", k17to20, "3600")},
            {"AC880E", "", "", "", R,
             sierra("Sierra Wireless AirCard 880E", "5059", "17", kHsdpa, "true", "true", k17to20, "3600")},
            {"AC881", "", "", "", R,
             sierra("Sierra Wireless AirCard 881", "5059", "17", kHsdpa, "true", "true", k17to20, "3600")},
            {"AC880U", "", "", "", R,
             sierra("Sierra Wireless AirCard 880", "5059", "17", kHsdpa, "true", "true", k17to20, "3600")},
            {"MC7700", "", "", "", N, {}},
        });
}

// Novatel: the family defaults, then the row's columns.
// clang-format off
const Expected kNovatelDefaults{
    {"ModemInitString", "E0V1"}, {"ModemTyp", "15"},        {"MGF", "0"},            {"index_list", "0;10;17"},
    {"XOn", "true"},             {"CTS", "true"},           {"DTR", "false"},        {"GSM_Typ", "GPRS&UMTS"},
    {"Modem_Baud", "460800"},    {"CBST7", "false"},        {"Modem_found", "1"},    {"GDCONT_CID", "1"},
    {"GDIAL", "*99***1#"},       {"GDCONT_PDP_Type", "IP"}, {"GDCONT_PDP_ADDR", ",,"}, {"GDCONT_D_COMP", "0"},
    {"GDCONT_H_COMP", "0"},      {"GQMIN", "2,4,3,5,1"},    {"GQREQ", "2,4,3,5,10"}};
// clang-format on

Expected novatel(const char* name, const char* deviceId, const char* modemId, const char* speed, const char* modes,
                 const char* bearers, const char* cops, const char* cpin, const char* roaming, const char* forceOps,
                 const char* opsCount, const Expected& further = {}) {
    // As in huawei(), the row's columns come after the defaults and override them: for U740 the
    // modes 0;10;17 become 0;17;18; and the bearers gain EDGE and HSDPA. COPS, CPIN, Roaming and
    // the two operator columns have no default in this family, so kNot there means that the entry
    // value stays.
    return join(kNovatelDefaults,
                Expected{{"Modem_Name", name},
                         {"DeviceId", deviceId},
                         {"mModemID", modemId},
                         {"mModemMaxHSDPASpeed", speed},
                         {"index_list", modes},
                         {"GSM_Typ", bearers},
                         {"COPS", cops},
                         {"CPIN", cpin},
                         {"Roaming", roaming},
                         {"Force_OPS_Num", forceOps},
                         {"OPS_Count_max", opsCount}},
                further);
}

// "TU510 U530" must give TU510, so that row is tried before U530. U740 and U730 differ in the name
// alone. S870 is let in without having a row and keeps only the family defaults, still with
// outcome R, whereas an empty model is turned away as unknown and writes nothing.
TEST_F(MakerCatalogueTest, Novatel) {
    // COPS and CPIN are "false" here and not kNot: the row must write them, and it would be a
    // failure if they merely kept an entry value of true. Two cases share the set, one of them
    // with U530 also in the text.
    const Expected tu510 = novatel("Novatel Merlin TU510", "1117", kNot, kNot, kNot, kNot, "false", "false", kNot, kNot,
                                   kNot, {{"mResetSequence", ""}});
    // Keeps the long argument lists readable. It stands for a flag the row switches on, as opposed
    // to kNot for one it leaves alone.
    const char* t = "true";
    runCases(
        &ProbeModem::GetNovatelModem, "Novatel Wireless",
        {
            {"TU510", "", "", "", R, tu510},
            {"TU510 U530", "", "", "", R, tu510},
            {"U530", "", "", "", R,
             novatel("Novatel Merlin U530", "198", "15", kNot, "10;17;18;", kNot, t, t, kNot, t, "30",
                     {{"mResetSequence", ""}})},
            {"U630", "", "", "", R,
             novatel("Novatel Merlin U630", "197", "1503", kNot, "17;18;", "GPRS&UMTS", t, t, t, t, "120",
                     {{"mGSM_Type", "GPRS&UMTS"}})},
            {"U740", "", "", "", R,
             novatel("Novatel Merlin U740", "5004", "1503", kNot, "0;17;18;", kHsdpa, t, t, t, t, "120")},
            {"U730", "", "", "", R,
             novatel("Novatel Merlin U730", "5004", "1503", kNot, "0;17;18;", kHsdpa, t, t, t, t, "120")},
            {"merlin xu870", "", "", "", R,
             novatel("Novatel Merlin XU870", "5022", "1503", "3600", "0;17;18;", kHsdpa, t, t, t, t, "120")},
            {"X950D", "", "", "", R,
             novatel("Novatel Merlin X950D ExpressCard", "5022", "1503", "7200", "0;17;18;", kHsdpa, t, t, t, t,
                     "120")},
            {"MC950D", "", "", "", R,
             novatel("Novatel Merlin MC950D USB Modem", "5022", "1503", "7200", "0;17;18;", kHsdpa, t, t, t, t, "120")},
            // Through the gate without a row: the family defaults alone.
            {"S870", "", "", "", R, kNovatelDefaults},
            {"", "", "", "", U, {}},
        });
}

// The early Ostran cards: maker defaults, the Marvessa and EDGE tests, and the common tail.
// clang-format off
const Expected kOstranGrp1{
    {"Modem_Name", "OSTRAN Roamcrest"}, {"DeviceId", "608"},           {"index_list", "0;10;17;"},
    {"OPS_Count_max", "15"},           {"ModemInitString", "V1"},      {"ModemTyp", "10"},
    {"GSM_Typ", "GPRS"},               {"Modem_Baud", "115200"},       {"Force_OPS_Num", "true"},
    {"XOn", "true"},                   {"CTS", "true"},                {"DTR", "true"},
    {"COPS", "true"},                  {"CSQ", "true"},                {"Roaming", "true"},
    {"MGF", "1"},                      {"Modem_found", "1"},           {"GDCONT_CID", "9"},
    {"GDIAL", "*99***9#"},             {"GDCONT_PDP_Type", "IP"},      {"GDCONT_PDP_ADDR", "\"\""},
    {"GDCONT_D_COMP", ""},             {"GDCONT_H_COMP", ""},          {"GQMIN", "3,4,5,9,19"},
    {"GQREQ", "3,4,5,9,19"}};
// clang-format on

Expected ostranGrp1(const char* name, const char* deviceId, const char* family, const char* bearers,
                    const char* modemId) {
    // modemId decides two entries. With "1901" and bearers "GPRS&EDGE", mGSM_Type is expected to
    // be GPRS&EDGE as well; without a modemId it is expected untouched. The test on the pointer
    // needs kNot to be null.
    return join(kOstranGrp1, Expected{{"Modem_Name", name},
                                      {"DeviceId", deviceId},
                                      {"ModemTyp", family},
                                      {"GSM_Typ", bearers},
                                      {"mModemID", modemId},
                                      {"mGSM_Type", modemId ? bearers : kNot}});
}

// EDGE outranks the Marvessa name: "MARVESSA EDGE" gives the EDGE card with id 1100, not the
// Tidelink card with id 612. The COMBO card, id 1101, needs COMBO in the model and also a fitting
// port text. With the port "modem", or with the port text but no COMBO in the model, the plain
// EDGE card is expected.
TEST_F(MakerCatalogueTest, OstranEarlyCards) {
    // Expected by three cases that reach the EDGE row in different ways.
    const Expected edge = ostranGrp1("Ostran Roamcrest EDGE", "1100", "14", "GPRS&EDGE", "1901");
    // clang-format off
    runCases(&ProbeModem::GetOstranModemGRP1, "Ostran", {
        {"Roamcrest GPRS", "", "", "", R, kOstranGrp1},
        {"marvessa card", "", "", "", R, ostranGrp1("Marvessa Tidelink Card", "612", kNot, kNot, kNot)},
        {"MARVESSA EDGE", "", "", "", R, edge},
        {"Roamcrest EDGE COMBO", "", "RC EDGE MODEM 1", "", R,
         ostranGrp1("Ostran Roamcrest COMBO EDGE", "1101", "14", "GPRS&EDGE", "1901")},
        {"Roamcrest EDGE COMBO", "", "modem", "", R, edge},
        {"Roamcrest EDGE", "", "RC EDGE MODEM", "", R, edge},
    });
    // A separate procedure with a single case, so the set stands in the row. Its context number is
    // 1 and not 9 as in the first group, and the dial string has to agree with it: *99***1# here,
    // *99***9# there. Changing GDCONT_CID without GDIAL would dial a context that was not defined.
    runCases(&ProbeModem::GetOstranModemGRP2, "OSTRAN", {
        {"129", "", "", "", R,
         {{"Modem_Name", "Marvessa Tidelink Card 3G"}, {"DeviceId", "1123"}, {"ModemInitString", "V1"},
          {"OPS_Count_max", "20"}, {"ModemTyp", "20"}, {"mModemID", "1003"}, {"GSM_Typ", "GPRS&UMTS"},
          {"Modem_Baud", "460800"}, {"Force_OPS_Num", "true"}, {"XOn", "true"}, {"CTS", "true"}, {"DTR", "true"},
          {"COPS", "true"}, {"CSQ", "true"}, {"Roaming", "true"}, {"MGF", "1"}, {"index_list", "0;4;10;17;18;"},
          {"Modem_found", "1"}, {"GDCONT_CID", "1"}, {"GDIAL", "*99***1#"}, {"GDCONT_PDP_Type", "IP"},
          {"GDCONT_PDP_ADDR", ",,"}, {"GDCONT_D_COMP", "0"}, {"GDCONT_H_COMP", "0"}, {"GQMIN", "3,4,5,9,19"},
          {"GQREQ", "3,4,5,9,19"}}},
    });
    // clang-format on
}

// The Ostran 3G devices: family defaults and the common block around the row's columns.
// clang-format off
const Expected kOstran3G{
    {"GSM_Typ", "GPRS&UMTS"}, {"mModemID", "1004"},     {"index_list", "0;4;10;17;18;19;20;"},
    {"ModemInitString", "V1"}, {"OPS_Count_max", "24"}, {"ModemTyp", "20"},
    {"Modem_Baud", "460800"}, {"Force_OPS_Num", "true"}, {"XOn", "true"},
    {"CTS", "true"},          {"DTR", "true"},          {"COPS", "true"},
    {"CPIN", "true"},         {"CSQ", "true"},          {"Roaming", "true"},
    {"MGF", "1"},             {"Modem_found", "1"},     {"GDCONT_CID", "1"},
    {"GDIAL", "*99***1#"},    {"GDCONT_PDP_Type", "IP"}, {"GDCONT_PDP_ADDR", ",,"},
    {"GDCONT_D_COMP", "0"},   {"GDCONT_H_COMP", "0"},   {"GQMIN", "3,4,5,9,19"},
    {"GQREQ", "3,4,5,9,19"}};
// clang-format on

Expected ostran3G(const char* name, const char* deviceId, const char* bearers, const char* speed) {
    // Only these four columns vary between the devices. The mode list is the same for the whole
    // family and comes from kOstran3G, so a row that needs other modes would need a further
    // argument.
    return join(
        kOstran3G,
        Expected{{"Modem_Name", name}, {"DeviceId", deviceId}, {"GSM_Typ", bearers}, {"mModemMaxHSDPASpeed", speed}});
}

// The extra model text often decides the name. For "Roamcrest 3G+" the texts "", "%RC MAX" and
// "Max 7.2" give three names with the same id 5056. For the HSUPA modem and RCM378 it becomes the
// name itself, so an empty text yields an empty name, which is written and thus not the same as
// kNot. The VESKA case also contains the RCM378 and HSDPA modem texts and must still end at its
// own row, and RCM351E must not fall to RCM351.
TEST_F(MakerCatalogueTest, Ostran3G) {
    runCases(
        &ProbeModem::GetOstranModemGRP3, "OSTRAN",
        {
            {"Braiden Quad Lite", "", "", "", R, ostran3G("Ostran Roamcrest 3G QUAD", "1109", kNot, kNot)},
            {"Roamcrest Braiden Lite", "", "", "", R, ostran3G("OSTRAN Roamcrest BRAIDEN LITE", "1103", kNot, kNot)},
            {"roamcrest braiden", "", "", " QUAD", R, ostran3G("OSTRAN Roamcrest BRAIDEN QUAD", "1103", kNot, kNot)},
            {"ROAMCREST BRAIDEN", "", "", "", R, ostran3G("OSTRAN Roamcrest BRAIDEN", "1103", kNot, kNot)},
            {"Roamcrest 3G+", "", "", "", R, ostran3G("OSTRAN Roamcrest 3G+", "5056", kHsdpa, kNot)},
            {"Roamcrest 3G+", "", "", "%RC MAX", R, ostran3G("OSTRAN Roamcrest RC MAX", "5056", kHsdpa, kNot)},
            {"Roamcrest 3G+", "", "", "Max 7.2", R, ostran3G("OSTRAN Roamcrest Max 7.2", "5056", kHsdpa, kNot)},
            {"veska RCM378 Roamcrest HSDPA Modem", "", "", "x", R,
             ostran3G("OSTRAN Vantrel VESKA", "5111", kHsdpa, kNot)},
            // A plain device model knows no HSDPA modem name or id: both stay.
            {"Roamcrest HSDPA Modem", "", "", "", R, ostran3G(kNot, kNot, kHsdpa, "7200")},
            {"Roamcrest HSUPA Modem", "", "", "Express HSUPA", R, ostran3G("Express HSUPA", "5057", kHsdpa, "7200")},
            {"Roamcrest HSUPA Modem", "", "", "", R, ostran3G("", "5057", kHsdpa, "7200")},
            {"RCM378", "", "", "Veska 7.2", R, ostran3G("Veska 7.2", "5111", kHsdpa, "7200")},
            {"RCMxxx", "", "", "Module", R, ostran3G("Module", "5111", kHsdpa, "7200")},
            {"RCM351E", "", "", "", R, ostran3G("Ostran RCM351E", "5111", kHsdpa, kNot)},
            {"RCM351", "", "", "", R, ostran3G("Ostran RCM351W", "5111", kHsdpa, kNot)},
            // Line breaks in the device's text do not reach the name.
            {"RCM380", "", "", "Card\r\n", R, ostran3G("Card", "5111", kHsdpa, "7200")},
            // No row: the family defaults and the common block alone.
            {"Roamcrest HSDPA", "", "", "", R, kOstran3G},
        });
}

// Covers the row that takes its name and id from the device model instead of the table. The brand
// is empty in these calls and the outcome is still R, so this procedure does not depend on it.
TEST_F(MakerCatalogueTest, Ostran3GHsdpaModemTakesItsDeviceModelsNameAndId) {
    auto phone = std::make_shared<PhoneOstran3G>();
    // Set by hand here, because no identity answer is parsed in this test.
    phone->mOstranGeraeteNamen = QStringLiteral("Roamcrest Express 7.2");
    // A number in the model but text in the set: it must appear there as "5057".
    phone->mDeviceID_gsmCore = 5057;
    startProbe(phone);
    identity("", "Roamcrest HSDPA Modem");
    // Taken after the two fields above are filled, so only what the procedure itself writes counts
    // as a change.
    const auto entry = snapshot();
    EXPECT_EQ(ProbeModem::GetOstranModemGRP3(), R);
    expectWhole(entry, ostran3G("Roamcrest Express 7.2", "5057", kHsdpa, "7200"), "PhoneOstran3G");

    // A device model that found no name or id in the identity answer, or that reads none from
    // it, leaves both.
    for (const auto& [model, what] : {std::pair<std::shared_ptr<klPhone>, const char*>{
                                          std::make_shared<PhoneOstran3G>(), "PhoneOstran3G without a name"},
                                      {std::make_shared<klPhone>(), "the generic model"}}) {
        // Puts the next model in place before the identity is set again, so the name and id from
        // the first part of the test cannot carry over.
        startProbe(model);
        identity("", "Roamcrest HSDPA Modem");
        // A new snapshot per model; the one from above belongs to another phone and would already
        // hold the written values.
        const auto before = snapshot();
        EXPECT_EQ(ProbeModem::GetOstranModemGRP3(), R);
        // Name and id are kNot, yet bearers and speed are still expected. Missing device data must
        // not stop the row from writing its remaining columns.
        expectWhole(before, ostran3G(kNot, kNot, kHsdpa, "7200"), what);
    }
}

}  // namespace
