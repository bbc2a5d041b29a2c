/*
 * Builds settings records, operators and countries from literal values, passes them to the helpers
 * in differFunktions, and compares the results with fixed expectations. Records come from
 * makeBearerConfig or straight from a constructor. Several helpers communicate through static
 * members of GlobalsAndUtils and GlobalDBProperties instead of return values, so the tests share
 * that state and depend on the fixture to reset it. Within a test the order of calls matters
 * wherever one step publishes values that a later step reads or overwrites.
 */
#include <gtest/gtest.h>

#include "BearerConfigs.h"
#include "ConfigCustomSettings.h"
#include "CustomSettingsOperator.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "OperatorFixture.h"
#include "ScriptedResponder.h"
#include "Tokenizer.h"
#include "differFunktions.h"

namespace {

class SettingsRecords : public ::testing::Test {
  protected:
    // The reset runs before and after, so a test neither inherits static values left by another
    // suite nor hands its own on.
    void SetUp() override { fixture::resetProgramState(); }
    void TearDown() override { fixture::resetProgramState(); }
};

// Only the id and the priority vary; the name follows from the id, so id 101 is named "r101". That
// is enough for tests that look at position or identity.
ConfigPtr gprs(qint32 id, qint32 priority) {
    return makeBearerConfig("gprs", id, "r" + QString::number(id), false, {}, false, {}, priority, {});
}

}  // namespace

// The factory accepts the type in mixed case and the record reports it in lower case, so "EDGE"
// comes back as "edge".
TEST_F(SettingsRecords, BearerRecordsByType) {
    struct Row {
        const char* type;
        bool packet;
    };
    for (const Row& row : {Row{"gprs", true}, {"EDGE", true}, {"Umts", true}, {"wap", false}, {"MMS", false}}) {
        SCOPED_TRACE(row.type);
        // The two use flags are given opposite values so that an exchange of them would show. The
        // password must be kept even though its flag is false.
        const ConfigPtr record = makeBearerConfig(row.type, 7, "Web", true, "user", false, "pw", 3, "apn.example");
        // The lines below dereference the record, so a null pointer has to end the test here.
        ASSERT_TRUE(record);
        EXPECT_EQ(record->configType(), QString(row.type).toLower());
        EXPECT_EQ(record->id(), 7);
        EXPECT_EQ(record->name(), "Web");
        EXPECT_TRUE(record->useUsername());
        EXPECT_FALSE(record->usePassword());
        EXPECT_EQ(record->username(), "user");
        EXPECT_EQ(record->password(), "pw");
        EXPECT_EQ(record->priority(), 3);
        // The factory has no parameters for these members, so this pins down their defaults.
        EXPECT_FALSE(record->dnsAuto());
        EXPECT_EQ(record->tarif(), 0);
        EXPECT_TRUE(record->dns1().isEmpty() && record->dns2().isEmpty() && record->initString().isEmpty());
        // The packet types share the base class PacketBearerConfig and the other two do not, yet
        // getAPN must find the access point name in both groups.
        EXPECT_EQ(dynamic_cast<PacketBearerConfig*>(record.get()) != nullptr, row.packet);
        EXPECT_EQ(differFunktions::getAPN(*record), "apn.example");
    }
    // An unknown type yields a null pointer, not a record with defaults, so callers have to test
    // the result.
    EXPECT_FALSE(makeBearerConfig("csd", 1, {}, false, {}, false, {}, 0, {}));
    EXPECT_FALSE(makeBearerConfig("fax", 1, {}, false, {}, false, {}, 0, {}));
    EXPECT_EQ(SimpleConfig().configType(), "");
    EXPECT_EQ(ConfigEDGE(1, {}, false, {}, false, {}, 0).apn(), "");
}

TEST_F(SettingsRecords, CustomSettingsLegacyText) {
    const ConfigCustomSettings placeholder;
    EXPECT_EQ(placeholder.id(), -1);
    EXPECT_EQ(placeholder.priority(), 0);
    EXPECT_EQ(placeholder.configType(), "custom");
    EXPECT_TRUE(placeholder.dnsAuto());
    EXPECT_EQ(placeholder.name(), GlobalsAndUtils::texte(358));
    // The legacy text is a semicolon-separated line closed by a carriage return. A
    // default-constructed record fills it with sample values, not blanks.
    EXPECT_EQ(placeholder.getOldVPNString(),
              "00001;!! [MARK_CUSTOM_SETTING];2;my.APN.com;01;my_username;zu_kifbartl;000.000.000.000;"
              "000.000.000.000;;;;VPNX;\r");

    const ConfigCustomSettings empty({}, true, {}, true, {}, false, {}, {});
    EXPECT_EQ(empty.id(), -1);
    EXPECT_EQ(empty.priority(), 0);
    // Empty values keep their semicolons: this line has 13 of them, exactly as many as the
    // placeholder's, so a reader can find each field by position.
    EXPECT_EQ(empty.getOldVPNString(), "00001;!! [MARK_CUSTOM_SETTING];2;;01;;;;;;;;VPNX;\r");
    EXPECT_EQ(differFunktions::getAPN(ConfigCustomSettings("my.apn", true, "u", true, "p", false, {}, {})), "my.apn");

    // A semicolon or carriage return inside a field would break the legacy line apart; newline,
    // tab and escape are refused as well. The last literal is split because a hex escape takes in
    // every hex digit after it, so "\x1bb" would be read as one character.
    for (const char* bad : {"a;b", "a\rb", "a\nb", "a\tb",
                            "a\x1b"
                            "b"})
        EXPECT_FALSE(ConfigCustomSettings::isStorableField(bad)) << bad;
    EXPECT_TRUE(ConfigCustomSettings::isStorableField("internet.t-d1.de"));
}

TEST_F(SettingsRecords, CustomSettingsStoredScrambled) {
    const ConfigCustomSettings entered("web.example", true, "me", true, "secret", false, "1.2.3.4", "5.6.7.8");
    // VPN_Info is the only link between the two records: the stored form goes in here and
    // fetchDataAndCreateCustomConfig reads it back.
    GlobalsAndUtils::VPN_Info = entered.getOldVPNInfo();
    // The stored form must not equal the plain legacy text, since that text contains the password
    // readably.
    EXPECT_NE(GlobalsAndUtils::VPN_Info, entered.getOldVPNString());
    const auto restored = differFunktions::fetchDataAndCreateCustomConfig("ignored");
    EXPECT_EQ(restored->apn(), "web.example");
    EXPECT_EQ(restored->username(), "me");
    EXPECT_EQ(restored->password(), "secret");
    EXPECT_EQ(restored->dns1(), "1.2.3.4");
    EXPECT_EQ(restored->dns2(), "5.6.7.8");
    EXPECT_TRUE(restored->useUsername() && restored->usePassword());
    EXPECT_FALSE(restored->dnsAuto());
    // Comparing the whole legacy text also covers the fields that have no check of their own
    // above.
    EXPECT_EQ(restored->getOldVPNString(), entered.getOldVPNString());

    // An empty store still gives a record that can be dereferenced, with its fields empty.
    GlobalsAndUtils::VPN_Info.clear();
    const auto empty = differFunktions::fetchDataAndCreateCustomConfig({});
    EXPECT_TRUE(empty->apn().isEmpty() && empty->password().isEmpty() && empty->dns2().isEmpty());
}

TEST_F(SettingsRecords, WarningBoxAnswers) {
    rb::ScriptedResponder responder;
    // Two answers are queued for three calls. Cancel comes back as 3 and Alternate as 2; the third
    // call finds no scripted answer and returns 1.
    responder.AnswerDialog(rb::DialogButton::Cancel);
    responder.AnswerDialog(rb::DialogButton::Alternate);
    EXPECT_EQ(differFunktions::myWarningBoxChooseNetwork("No settings", 3), 3);
    EXPECT_EQ(differFunktions::myWarningBoxChooseNetwork("No settings", 2), 2);
    EXPECT_EQ(differFunktions::myWarningBoxChooseNetwork("No settings", 2), 1);
    // The dialogs are read by index below, so a wrong count must stop the test first.
    ASSERT_EQ(responder.Dialogs().size(), 3u);
    const auto& three = responder.Dialogs().at(0);
    EXPECT_EQ(three.message, "No settings");
    EXPECT_TRUE(three.caution);
    EXPECT_EQ(three.actionCaption, GlobalsAndUtils::texte(1008));
    EXPECT_EQ(three.alternateCaption, GlobalsAndUtils::texte(366));
    EXPECT_EQ(three.cancelCaption, GlobalsAndUtils::texte(1009));
    EXPECT_TRUE(responder.Dialogs().at(1).cancelCaption.isEmpty()) << "two buttons show no cancel button";
}

TEST_F(SettingsRecords, TokenizerReadsFieldsInTurn) {
    Tokenizer tokens("1,00001,0,custom,-1,custom", ",");
    EXPECT_EQ(tokens.getCurrTokenIndex(), -1);
    EXPECT_EQ(tokens.getTokenNum(), 6);
    // The seventh read lies past the sixth and last token and must give an empty string.
    for (const char* expected : {"1", "00001", "0", "custom", "-1", "custom", ""})
        EXPECT_EQ(tokens.getNextToken(), expected);
    // Rewinding places the reader before the first token, so the next read returns "1" and not
    // "00001".
    tokens.toFirst();
    EXPECT_EQ(tokens.getNextToken(), "1");
}

TEST_F(SettingsRecords, OperatorIdentifierNumbers) {
    struct Row {
        const char* opsid;
        qint32 mcc, mnc;
    };
    // The first three digits are the country part and the rest the network part, so "26207" gives
    // 262 and 7. An empty identifier counts as 0 and 0, while a letter, blank or sign makes both
    // parts -1. With no network digits, as in "262", the network part is 0.
    const Row rows[] = {{"12345", 123, 45}, {"", 0, 0},        {"abc", -1, -1}, {"123456", 123, 456},
                        {"26207", 262, 7},  {"00001", 0, 1},   {"262", 262, 0}, {"LEER", -1, -1},
                        {"2620 7", -1, -1}, {"-2620", -1, -1}, {"2627", 262, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.opsid);
        EXPECT_EQ(differFunktions::getMccFromOPSID(row.opsid), row.mcc);
        EXPECT_EQ(differFunktions::getMncFromOPSID(row.opsid), row.mnc);
    }
    EXPECT_EQ(differFunktions::getMncFromOPSID("12345", 2), 45);
    // The second argument is the length of the network part: three digits after "262" are "019",
    // which gives 19, and the remaining digits are ignored.
    EXPECT_EQ(differFunktions::getMncFromOPSID("262019876", 3), 19);
    // The network digits "34" are readable here, but a bad country part still makes the result -1.
    EXPECT_EQ(differFunktions::getMncFromOPSID("x1234", 2), -1);
}

TEST_F(SettingsRecords, LowestPriorityAndAppend) {
    ConfigList records{gprs(1, 3), gprs(2, 1), gprs(3, 2), gprs(4, 1)};
    // Ids 2 and 4 tie at priority 1, and the earlier one wins, at index 1.
    EXPECT_EQ(differFunktions::getIndexOfSettingWithLowestPrio(records), 1);
    EXPECT_EQ(differFunktions::getIndexOfSettingWithLowestPrio({}), -1);
    ConfigList target{gprs(9, 0)};
    differFunktions::appendArrayToArray(target, records);
    ASSERT_EQ(target.size(), 5);
    // Appended records follow the existing one in their old order, and the source list keeps its
    // four entries.
    EXPECT_EQ(target.at(1)->id(), 1);
    EXPECT_EQ(target.at(4)->id(), 4);
    EXPECT_EQ(records.size(), 4);
}

TEST_F(SettingsRecords, SortsIgnoreCase) {
    CountryList countries;
    for (const char* name : {"b", "A", "c", "a"})
        countries << std::make_shared<Country>(0, name, name, 2, QList<qint32>{});
    differFunktions::SortCountryArray(countries);
    QStringList order;
    for (const auto& c : countries) order << c->countryNameShort();
    // "a" is expected before "A" although "A" was added first, so names that differ only in case
    // do not simply keep their input order.
    EXPECT_EQ(order, QStringList({"a", "A", "b", "c"}));

    CountryList none;
    differFunktions::SortCountryArray(none);
    EXPECT_TRUE(none.isEmpty());
    CountryList one{countries.first()};
    differFunktions::SortCountryArray(one);
    EXPECT_EQ(one.size(), 1);

    const auto de = std::make_shared<Country>(276, "Germany", "Germany", 2, QList<qint32>{262});
    QList<OperatorPtr> networks;
    for (const char* name : {"Vodafone", "o2", "E-Plus", "Telekom"})
        networks << std::make_shared<REALNO>(1, 262, 1, name, de, "");
    differFunktions::SortNetworksArray(networks);
    QStringList names;
    for (const auto& n : networks) names << n->name();
    // A case-sensitive comparison would put the lower-case name last, because lower-case letters
    // have higher codes than capitals.
    EXPECT_EQ(names, QStringList({"E-Plus", "o2", "Telekom", "Vodafone"}));
}

TEST_F(SettingsRecords, ConfigInfoString) {
    const CustomSettingsOperator custom;
    const ConfigCustomSettings placeholder;
    EXPECT_EQ(differFunktions::buildConfigInfoString(custom, &placeholder), "00001,0,custom,-1,custom");
    const auto de = std::make_shared<Country>(276, "Germany", "Germany", 2, QList<qint32>{262});
    const REALNO telekom(1, 262, 1, "Telekom", de, "g1");
    EXPECT_EQ(differFunktions::buildConfigInfoString(telekom, gprs(101, 1).get()), "26201,1,real,101,gprs");
    // Without a record the last two fields are empty but their commas remain, so the text still
    // splits into five fields.
    EXPECT_EQ(differFunktions::buildConfigInfoString(telekom, nullptr), "26201,1,real,,");
}

TEST_F(SettingsRecords, PublishSettings) {
    const auto de = std::make_shared<Country>(276, "Germany", "Germany", 2, QList<qint32>{262});
    const auto telekom = std::make_shared<REALNO>(1, 262, 1, "Telekom", de, "g1");

    // Both use flags are false, yet the user name and password are expected to be published all
    // the same.
    ConfigPtr record = makeBearerConfig("umts", 1, "UMTS", false, "user", false, "secret", 1, "umts.apn");
    record->dns1("1.2.3.4");
    record->dns2("5.6.7.8");
    differFunktions::updateConfigsData(telekom, record.get());
    EXPECT_EQ(GlobalDBProperties::homeOperator, telekom);
    EXPECT_EQ(GlobalsAndUtils::GDCONT_APN, "umts.apn");
    EXPECT_EQ(GlobalsAndUtils::GUsername, "user");
    EXPECT_EQ(GlobalsAndUtils::GPassword, "secret");
    EXPECT_EQ(GlobalsAndUtils::DNS1, "1.2.3.4");
    EXPECT_EQ(GlobalsAndUtils::DNS2, "5.6.7.8");

    // The record still holds both addresses; automatic DNS alone must blank the published ones.
    record->dnsAuto(true);
    differFunktions::updateConfigsData(telekom, record.get());
    EXPECT_TRUE(GlobalsAndUtils::DNS1.isEmpty() && GlobalsAndUtils::DNS2.isEmpty());

    const ConfigPtr mms = makeBearerConfig("mms", 2, "MMS", false, {}, false, {}, 1, "mms.apn");
    differFunktions::updateConfigsData(telekom, mms.get());
    EXPECT_EQ(GlobalsAndUtils::GDCONT_APN, "mms.apn");

    // Null arguments overwrite what the earlier calls published: the operator becomes null and
    // DNS1 empty, while the three texts take a fixed value instead of becoming empty.
    differFunktions::updateConfigsData(nullptr, nullptr);
    EXPECT_EQ(GlobalDBProperties::homeOperator, nullptr);
    EXPECT_EQ(GlobalsAndUtils::GDCONT_APN, "rovisk_lu");
    EXPECT_EQ(GlobalsAndUtils::GUsername, "rovisk_lu");
    EXPECT_EQ(GlobalsAndUtils::GPassword, "rovisk_lu");
    EXPECT_TRUE(GlobalsAndUtils::DNS1.isEmpty());
}
