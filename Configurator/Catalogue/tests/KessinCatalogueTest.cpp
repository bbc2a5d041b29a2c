// The Kessin table: the Parts' edge cases in groups (maker defaults on an infrared port and
// another, row order with product codes and designations, the firmware row, CSQ and CIMI
// before the name, each replacement of the device model, the PC cards, the broadband
// modems, the 3G handsets, an unknown model), each checked on the whole set.
#include "CatalogueFixture.h"
#include "PhoneKessinY124.h"
#include "ProbeModemCatalogue.h"
#include "ReceiveStrFilterKessin.h"

#include <typeinfo>

namespace {

using namespace cataloguetest;
namespace G = GlobalsAndUtils;

// Says which device model a case expects behind App::mPhone after the probe. Same means the very
// object the case started with. Cind and Y124 mean a new object whose exact class is
// PhoneKessinCIND_Device or PhoneKessinY124; a class derived from either would fail, because
// runCases compares typeid.
enum class Model { Same, Cind, Y124 };

// Rows fill this by position, so the member order is part of the tables. The last three members
// have defaults for the common case, which means a row on an infrared port must also spell out the
// two before irda, as in Model::Same, "", true.
struct Case {
    const char* model;
    Outcome outcome;
    Expected expected;
    Model phone = Model::Same;
    // Must not be null, because runCases builds a std::string from it.
    const char* firmware = "";
    bool irda = false;
};

// What every recognised Kessin device gets first.
// clang-format off
const Expected kDefaults{{"ModemInitString", "E0V1&C1&D2"}, {"ModemTyp", "6"}, {"MGF", "0"},
                         {"index_list", "0;1;3;4;6;10;17"}, {"Force_OPS_Num", "true"}, {"Modem_Baud", "57600"},
                         {"XOn", "true"}, {"CTS", "true"}, {"DTR", "false"}, {"GSM_Typ", "GPRS&HSCSD"},
                         {"COPS", "true"}, {"Modem_found", "1"}, {"GDCONT_CID", "9"}, {"GDIAL", "*99***9#"},
                         {"GDCONT_PDP_Type", "IP"}, {"GDCONT_PDP_ADDR", "\"\""}, {"GDCONT_D_COMP", "0"},
                         {"GDCONT_H_COMP", "0"}, {"GQMIN", "2,4,3,5,1"}, {"GQREQ", "2,4,3,5,10"}};
// clang-format on
const Expected kOnIrDA{{"XOn", "false"}, {"CTS", "false"}};
// The id alone does not settle CSQ: Y155 expects it with CSQ false, Y122 with CSQ true, and Y140
// names no CSQ entry. A new row has to state its CSQ value separately.
constexpr const char* kNoCsqId = "5153";
// The rows that switch to the CIND model expect this id, but late() expects it with the device
// model kept, so id and model are checked independently. The last test compares the same id as the
// number 5109.
constexpr const char* kY145Id = "5109";
constexpr const char* kHsdpa = "GPRS&EDGE&UMTS&HSDPA";

// Joins from general to specific, so that the later value for a member wins. For Y106 the defaults
// give Modem_Baud 57600 and the row gives 9600: 9600 is expected, while CTS, which the row does
// not mention, stays true.
Expected kessin(const char* name, const Expected& further = {}) {
    return join(kDefaults, Expected{{"Modem_Name", name}}, further);
}
// The columns that many handset rows change together. The mode list shrinks from the default
// 0;1;3;4;6;10;17 to 0;10;17. A row without an id of its own leaves deviceId at kNot, the mark for
// a member the row does not write.
Expected speeds(const char* bearers, const char* baud, const char* deviceId = kNot) {
    return {{"GSM_Typ", bearers}, {"Modem_Baud", baud}, {"index_list", "0;10;17"}, {"DeviceId", deviceId}};
}
// Used by card(), broadband() and the Y123 row. Joined after kDefaults, it turns XOn from true to
// false and DTR from false to true; COPS, CTS and Force_OPS_Num only repeat the default.
const Expected kCardLines{{"XOn", "false"},        {"CTS", "true"},           {"DTR", "true"},
                          {"CSQ", "true"},         {"COPS", "true"},          {"Roaming", "true"},
                          {"OPS_Count_max", "10"}, {"Force_OPS_Num", "true"}, {"cfun", "true"}};
// The card's own columns come after kCardLines, which come after kDefaults, so the baud rate ends
// at 230400 and not 57600. Y125 and Y126 pass kNot as modemId because their rows set none.
Expected card(const char* name, const char* deviceId, const char* modemId) {
    return kessin(name, join(kCardLines, Expected{{"Modem_Baud", "230400"},
                                                  {"DeviceId", deviceId},
                                                  {"ModemTyp", "14"},
                                                  {"index_list", "0;10;17"},
                                                  {"ModemInitString", "+CMEE=0;E0V1&C1&D2"},
                                                  {"GSM_Typ", "GPRS&EDGE"},
                                                  {"mModemID", modemId}}));
}
// These modems share one Modem_Name, so the shown name and the id are what tell the rows apart.
// The mModemPrettyName entry also has to beat the empty one that runCases puts in front for a
// replaced device model.
Expected broadband(const char* shownName, const char* deviceId) {
    return kessin("Kessin Mobile Broadband Modem", join(kCardLines, Expected{{"Modem_Baud", "230400"},
                                                                             {"mModemPrettyName", shownName},
                                                                             {"DeviceId", deviceId},
                                                                             {"mModemMaxHSDPASpeed", "3600"},
                                                                             {"ModemTyp", "14"},
                                                                             {"index_list", "0;4;10;17;18;19;20;"},
                                                                             {"ModemInitString", "V1E1"},
                                                                             {"GSM_Typ", kHsdpa},
                                                                             {"mModemID", "1803"},
                                                                             {"CIMI", "true"}}));
}
// Sets XOn, CTS and DTR itself, whatever the port. The Y178i case runs on infrared and still
// expects CTS true and 460800 baud, so it joins no kOnIrDA, unlike Y101m or Y182.
Expected handset3G(const char* name, const char* bearers, const char* csq, const char* deviceId = kNot) {
    // clang-format off
    return kessin(name, {{"ModemTyp", "18"}, {"index_list", "0;10;17"}, {"GSM_Typ", bearers},
                         {"Modem_Baud", "460800"}, {"XOn", "false"}, {"CTS", "true"}, {"DTR", "true"}, {"CSQ", csq},
                         {"DeviceId", deviceId}});
    // clang-format on
}
// Leaves the baud rate and the flow control lines at kDefaults, which is why the infrared case for
// Y182 has to join kOnIrDA on top. Only Y181 passes a speed; for the others that member is
// expected to stay as it was.
Expected late(const char* name, const char* bearers, const char* speed = kNot) {
    return kessin(name, {{"ModemTyp", "18"},
                         {"index_list", "0;10;17"},
                         {"GSM_Typ", bearers},
                         {"CSQ", "true"},
                         {"DeviceId", kY145Id},
                         {"mModemMaxHSDPASpeed", speed}});
}

class KessinCatalogueTest : public CatalogueFixture {
  protected:
    // The base set-up has to come first, since the next lines dereference App::mPhone. The table
    // tests swap in a phone per case, so these values matter to the test that calls the probe
    // directly.
    void SetUp() override {
        CatalogueFixture::SetUp();
        App::mPhone->mRoaming = true;
        App::mPhone->mModemPrettyName = QStringLiteral("(shown)");
    }
    // Each case starts from a phone of its own, so no row sees what the row before it wrote. The
    // inputs are set first, then the snapshot is taken, then the probe runs; whatever differs from
    // the snapshot must be listed in the case. A replaced device model gets further checks on what
    // it takes over from the old one.
    void runCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            auto before = std::make_shared<klPhone>();
            // Marked values that a new device model would not have by itself. After a replacement,
            // mRoaming must be back at false while the IMEI must have been carried over, so both
            // outcomes can be told from a phone that was simply kept.
            before->mRoaming = true;
            before->mModemPrettyName = QStringLiteral("(shown)");
            before->mStrImeiValue = QStringLiteral("357890123456784");
            startProbe(before);
            identity("KESSIN", c.model, c.firmware);
            // Written for every case, so that an infrared row does not leak into the next one.
            G::IrDA = c.irda;
            const std::string what = std::string(c.model) + " / " + c.firmware + (c.irda ? " / IrDA" : "");
            // Has to follow identity() and the port flag: taken earlier, the inputs themselves
            // could show up as changes made by the probe.
            const auto entry = snapshot();
            // Only the difference is checked below, so messages left from earlier cases do not
            // count.
            const qsizetype messages = responder.Messages().size();
            EXPECT_EQ(ProbeModem::GetKessinModem(), c.outcome) << what;
            // A replacement starts the new model without a shown name.
            Expected expected = c.outcome == R ? c.expected : Expected{};
            // The empty name goes in front, so that a row with a shown name of its own, such as
            // Y146, overrides it. The CIND rows name none and keep the empty one.
            if (c.phone != Model::Same && c.outcome == R) expected = join(Expected{{"mModemPrettyName", ""}}, expected);
            expectWhole(entry, expected, what);
            // An unknown model must be reported with exactly one message; a recognised one must
            // add none.
            EXPECT_EQ(responder.Messages().size() - messages, c.outcome == U ? 1 : 0) << what;
            // A reference to the object, so that typeid below gives the dynamic class and not
            // klPhone.
            const klPhone& now = *App::mPhone;
            switch (c.phone) {
            // Compares the pointers: an equal copy of the phone would fail here.
            case Model::Same: EXPECT_EQ(App::mPhone, before) << what; break;
            case Model::Cind: EXPECT_EQ(typeid(now), typeid(PhoneKessinCIND_Device)) << what; break;
            case Model::Y124: EXPECT_EQ(typeid(now), typeid(PhoneKessinY124)) << what; break;
            }
            if (c.phone != Model::Same) {
                EXPECT_NE(App::mPhone, before) << what;
                // The old and the new model must point to the same device object, not to one with
                // equal contents.
                EXPECT_EQ(App::mPhone->sklDev, before->sklDev) << what;
                EXPECT_FALSE(now.mRoaming) << what;
                EXPECT_EQ(now.mStrImeiValue, before->mStrImeiValue) << what;
            }
            // Checked for unknown models as well, so the filter must be in place even when no row
            // matches. A null filter fails too, since dynamic_cast of a null pointer gives null.
            EXPECT_NE(dynamic_cast<const ReceiveStrFilterKessin*>(G::recvStrFilter.get()), nullptr) << what;
        }
    }
};

// Pins which texts match and which row wins. "Y101m Y102m" yields Y101m, so that row is tried
// first; "Y103 x17" yields Y103i, though "X17" alone is unknown. "Y148 " matches and "Kessin Y148"
// does not. For Y108 the 9600 baud is expected off infrared only: on infrared the default 57600
// stays and just XOn and CTS change.
TEST_F(KessinCatalogueTest, HandsetsOfTheFirstRows) {
    runCases({
        {"Y101m Y102m", R, kessin("Kessin Y101m")},
        {"Y101m", R, kessin("Kessin Y101m", kOnIrDA), Model::Same, "", true},
        {"Y102m", R, kessin("Kessin Y102m")},
        {"Y103 x17", R, kessin("Kessin Y103i")},
        {"Y103", R, kessin("Kessin Y103")},
        {"X17", U, {}},
        {"Y148 ", R, kessin("Kessin Y148")},
        {"Kessin Y148", U, {}},
        {"Y106", R, kessin("Kessin Y106", {{"Modem_Baud", "9600"}, {"CSQ", "false"}, {"COPS", "false"}})},
        {"Y108", R, kessin("Kessin Y108", {{"Modem_Baud", "9600"}})},
        {"Y108", R, kessin("Kessin Y108", kOnIrDA), Model::Same, "", true},
        {"Y112", R, kessin("Kessin Y112", {{"XOn", "false"}, {"CTS", "false"}, {"DTR", "true"}, {"CSQ", "false"}}),
         Model::Same, "", true},
        {"y118I", R, kessin("Kessin Y118i", {{"XOn", "false"}, {"CTS", "false"}, {"DTR", "true"}, {"CSQ", "true"}})},
        {"Y118", R, kessin("Kessin Y118", {{"XOn", "false"}, {"CTS", "false"}, {"DTR", "true"}, {"CSQ", "true"}})},
        {"phone 4870251", R,
         kessin("Kessin Y140/i", {{"GSM_Typ", "GPRS&UMTS"},
                                  {"Modem_Baud", "460800"},
                                  {"index_list", "0;10;17;18"},
                                  {"DeviceId", kNoCsqId}})},
        {"y150I", R,
         kessin("Kessin Y150i", {{"GSM_Typ", "GPRS&UMTS"},
                                 {"Modem_Baud", "460800"},
                                 {"index_list", "0;10;17;18"},
                                 {"DeviceId", kNoCsqId}})},
        {"4870136", R, kessin("Kessin Y119/i")},
        {"Y151", R, kessin("Kessin Y151/i", speeds(kHsdpa, "460800", kY145Id)), Model::Cind},
        {"Y152", R, kessin("Kessin Y152/i")},
        {"Y153", R, kessin("Kessin Y153/i", speeds("GPRS&EDGE", "460800"))},
        {"Y138", R, kessin("Kessin Y138i", {{"GSM_Typ", "GPRS&UMTS"}, {"DeviceId", kNoCsqId}})},
        {"Y155", R, kessin("Kessin Y155i", {{"CSQ", "false"}, {"GSM_Typ", "GPRS&UMTS"}, {"DeviceId", kNoCsqId}})},
        {"Y156", R, kessin("Kessin Y156i", {{"GSM_Typ", "GPRS&UMTS"}, {"CSQ", "true"}, {"DeviceId", kY145Id}}),
         Model::Cind},
        {"Y135", R, kessin("Kessin Y135i", join(Expected{{"CIMI", "true"}}, speeds("GPRS&UMTS", "460800", kNoCsqId)))},
        // The firmware row claims a model that a later row would know.
        {"Y175", R, kessin("Kessin Y160i", speeds("GPRS&EDGE&UMTS", "460800", kNoCsqId)), Model::Same, "R1A Y160"},
        {"Y160", R, kessin("Kessin Y160i", speeds("GPRS&EDGE&UMTS", "460800", kNoCsqId))},
    });
}

// Y164 needs the maker's name and a space before it: "KESSIN Y164" matches, "Y164" and
// "KessinY164" do not. A product code may sit inside a longer text, as in "x48703119". "Y131 Y145"
// must end at Y131i, the earlier row, and Y110 repeats the Y108 pattern of 9600 baud off infrared
// and 57600 on it.
TEST_F(KessinCatalogueTest, HandsetsOfTheMiddleRows) {
    runCases({
        {"x48703119", R, kessin("Kessin Y161i", speeds(kHsdpa, "460800", kY145Id)), Model::Cind},
        {"Y131 Y145", R,
         kessin("Kessin Y131i", join(speeds("GPRS&UMTS", "460800", kY145Id), Expected{{"CSQ", "true"}})), Model::Cind},
        {"y145i", R, kessin("Kessin Y145i", join(speeds(kHsdpa, "460800", kY145Id), Expected{{"CSQ", "true"}})),
         Model::Cind},
        {"Y162", R,
         kessin("Kessin Y162i",
                join(speeds("GPRS&EDGE&UMTS", "460800", kNoCsqId), Expected{{"CSQ", "false"}, {"edge_class", "10"}}))},
        {"KESSIN Y164", R, kessin("Kessin Y164i", speeds("GPRS&EDGE", "230400", kNoCsqId))},
        {"Y164", U, {}},
        {"KessinY164", U, {}},
        {"Y166", R, kessin("Kessin Y166i", speeds("GPRS&EDGE", "230400"))},
        {"Y137", R, kessin("Kessin Y137i", speeds("GPRS", "57600", kNoCsqId))},
        {"Y169", R, kessin("Kessin Y169/a", speeds("GPRS&EDGE", "230400"))},
        {"Y173m", R, kessin("Kessin Y173m")},
        {"SX5e", R,
         kessin("Telular SX5e", {{"Modem_Baud", "115200"}, {"ModemInitString", "E0V1&C1&D2"}, {"GSM_Typ", "GPRS"}})},
        {"Y110", R, kessin("Kessin Y110", {{"Modem_Baud", "9600"}})},
        {"Y110", R, kessin("Kessin Y110", kOnIrDA), Model::Same, "", true},
        {"Y107", R, kessin("Kessin Y107", {{"XOn", "false"}, {"CTS", "false"}, {"DTR", "true"}, {"CSQ", "false"}})},
        {"treo 650", R,
         kessin("PalmOne Treo 650", {{"ModemTyp", "14"},
                                     {"GSM_Typ", "GPRS"},
                                     {"index_list", "0;10;17"},
                                     {"ModemInitString", "+CMEE=0;E0V1&C1&D2"}})},
    });
}

// Several texts contain the key of another row. "y126 Y125" must give Y126, "Y127 Y174" must give
// Y174 although "Y127" alone has its own row, and "Y147G" must not fall to Y147. Moving one of
// these rows in the chain changes the result.
TEST_F(KessinCatalogueTest, PcCardsAndBroadbandModems) {
    runCases({
        {"Y123", R,
         kessin("Kessin Y123/e",
                join(kCardLines, Expected{{"ModemInitString", "*EBSE=4E0V1&C1&D2"},
                                          {"DeviceId", "1105"},
                                          {"ModemTyp", "13"},
                                          {"index_list", "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17"},
                                          {"CBST7", "true"}}))},
        {"y126 Y125", R, card("Kessin Y126", "1106", kNot)},
        {"Y125", R, card("Kessin Y125", "1104", kNot)},
        {"Y127", R, card("Kessin Y127", "1107", "1801")},
        {"Y127 Y174", R, card("Kessin Y174", "1107", "1801")},
        {"Y128", R, card("Kessin Y128", "1108", "1801")},
        {"Y130", R, card("Kessin Y130", "1108", "1802")},
        {"Kessin Mobile Platform", R, broadband("Kessin Y124", "5106"), Model::Y124},
        {"Y146", R, broadband("Kessin Y146", "5110"), Model::Y124},
        {"Y147G", R, broadband("Kessin Y147g", "5119"), Model::Y124},
        {"Y147", R, broadband("Kessin Y147", "5113"), Model::Y124},
    });
}

// The short names are not enough for some rows: "Y178" is unknown although code 4870245 gives
// Y178i, and "Y134i" is unknown although "Kessin Y134" matches in the next test. An empty model
// text ends as unknown too.
TEST_F(KessinCatalogueTest, HandsetsOfTheLastRowsAndTheUnknownEnd) {
    runCases({
        {"Y175", R, handset3G("Kessin Y175", "HSCSD&GPRS&UMTS", "true")},
        {"4870257", R, handset3G("Kessin Y177i", "GPRS&UMTS", "false", kNoCsqId)},
        {"Kessin Y122", R, handset3G("Kessin Y122i", "HSCSD&GPRS&UMTS", "true", kNoCsqId)},
        {"4870245", R, handset3G("Kessin Y178i", "HSCSD&GPRS&UMTS", "true"), Model::Same, "", true},
        {"Y178", U, {}},
        {"y179", R, handset3G("Kessin Y179i", "HSCSD&GPRS&UMTS", "false", kNoCsqId)},
        {"Y134i", U, {}},
        {"KESSIN Y180I", R, handset3G("Kessin Y180i", "HSCSD&GPRS", "true", kNoCsqId)},
        {"Kessin Y181 Kessin Y183", R, late("Kessin Y181", kHsdpa, "3600")},
        {"Kessin Y182", R, join(late("Kessin Y182", kHsdpa), kOnIrDA), Model::Same, "", true},
        {"4870269", R, late("Kessin Y184", "GPRS&UMTS")},
        {"", U, {}},
        {"Kessin Y999", U, {}},
    });
}

// The rows that the groups above do not reach, each by one of its own test strings.
TEST_F(KessinCatalogueTest, TheRemainingRowsOfTheChain) {
    // Differs from speeds("GPRS&UMTS", "460800", kNoCsqId) only in the mode list, which also holds
    // 18.
    const Expected umts18{
        {"GSM_Typ", "GPRS&UMTS"}, {"Modem_Baud", "460800"}, {"index_list", "0;10;17;18"}, {"DeviceId", kNoCsqId}};
    // clang-format off
    runCases({
        {"Y109", R, kessin("Kessin Y109")},
        {"Y149", R, kessin("Kessin Y149i", umts18)},
        {"4870105", R, kessin("Kessin Y129")},
        {"Y111", R, kessin("Kessin Y111")},
        {"Y116", R, kessin("Kessin Y116")},
        {"4870124", R, kessin("Kessin Y115/i")},
        {"Y117", R, kessin("Kessin Y117/i")},
        {"Y136", R, kessin("Kessin Y136i", speeds("GPRS&EDGE", "460800"))},
        {"Y154", R, kessin("Kessin Y154i", speeds("GPRS&EDGE", "460800"))},
        {"4870118", R, kessin("Kessin Y113")},
        {"Y157", R, kessin("Kessin Y157i", {{"GSM_Typ", "GPRS&UMTS"}, {"CSQ", "true"}, {"DeviceId", kY145Id}}),
         Model::Cind},
        {"Y158", R, kessin("Kessin Y158/i", speeds("GPRS&EDGE", "230400"))},
        {"4870142", R, kessin("Kessin Y159i", speeds("GPRS&EDGE", "230400"))},
        {"Y132", R, kessin("Kessin Y132/i", speeds("GPRS&EDGE", "230400", kNoCsqId))},
        {"Y142", R, kessin("Kessin Y142i", speeds("GPRS&UMTS", "460800", kNoCsqId))},
        {"4870305", R, kessin("Kessin Y141i", speeds("GPRS&UMTS", "460800", kNoCsqId))},
        {"Y139", R, kessin("Kessin Y139i", speeds("GPRS&UMTS", "460800", kNoCsqId))},
        {"Y163", R, kessin("Kessin Y163i", speeds("GPRS&EDGE", "230400", kNoCsqId))},
        {"4870227", R, kessin("Kessin Y165i", speeds("GPRS&EDGE", "230400", kNoCsqId))},
        {"Y167", R, kessin("Kessin Y167i", speeds("GPRS&EDGE", "460800", kNoCsqId))},
        {"Y168", R, kessin("Kessin Y168/i", speeds("GPRS&EDGE", "460800", kNoCsqId))},
        {"4870203", R, kessin("Kessin Y170/i", speeds("GPRS&EDGE", "230400"))},
        {"Y171", R, kessin("Kessin Y171", speeds("GPRS", "230400"))},
        {"Y172", R, kessin("Kessin Y172/i", speeds("GPRS", "230400"))},
        {"Y176", R, handset3G("Kessin Y176", "HSCSD&GPRS&UMTS", "true")},
        {"Y120I", R, handset3G("Kessin Y120i", "HSCSD&GPRS&UMTS", "true")},
        {"Y121", R, handset3G("Kessin Y121/i", "HSCSD&GPRS&UMTS", "true")},
        {"Kessin Y134", R, handset3G("Kessin Y134i", "HSCSD&GPRS&UMTS", "false", kNoCsqId)},
        {"4870172", R, handset3G("Kessin Y133i", "HSCSD&GPRS", "true", kNoCsqId)},
        {"Kessin Y143", R, handset3G("Kessin Y143i", "GPRS&EDGE", "true", kNoCsqId)},
        {"4870215", R, handset3G("Kessin Y144i", "GPRS&EDGE", "true", kNoCsqId)},
        {"Kessin Y183", R, late("Kessin Y183", "GPRS&UMTS")},
    });
    // clang-format on
}

// Probes twice in a row, so that the second replacement starts from a model that already has the
// wanted class. Keeping that object would look right by type alone; the pointer and the roaming
// flag show that a new one was made.
TEST_F(KessinCatalogueTest, AReplacementMadeFromAKessinModelIsNewToo) {
    identity("KESSIN", "Y157");
    ASSERT_EQ(ProbeModem::GetKessinModem(), R);
    const auto first = App::mPhone;
    const klPhone& firstModel = *first;
    ASSERT_EQ(typeid(firstModel), typeid(PhoneKessinCIND_Device));
    // Set on the old model so that the false expected after the second probe can only come from a
    // fresh object.
    first->mRoaming = true;
    // Holding this copy keeps the first filter alive. Without it the next filter could be
    // allocated at the same address, and the comparison below would fail by chance.
    const auto filter = G::recvStrFilter;
    ModemParameterSet::ResetForProbe();
    EXPECT_EQ(G::recvStrFilter, nullptr);
    identity("KESSIN", "Y145");
    ASSERT_EQ(ProbeModem::GetKessinModem(), R);
    EXPECT_NE(App::mPhone, first);
    EXPECT_EQ(App::mPhone->sklDev, first->sklDev);
    EXPECT_EQ(App::mPhone->sklDev->DeviceId, 5109);
    EXPECT_FALSE(App::mPhone->mRoaming);
    EXPECT_EQ(App::mPhone->getSignalATCommand(), QStringLiteral("CIND?"));
    // Each call puts a filter of its own in place.
    ASSERT_NE(G::recvStrFilter, nullptr);
    EXPECT_NE(G::recvStrFilter, filter);
    const auto second = G::recvStrFilter;
    // Called without a reset in between: the filter must be exchanged even when one is already in
    // place.
    ProbeModem::GetKessinModem();
    EXPECT_NE(G::recvStrFilter, second);
}

}  // namespace
