/*
 * Runs the queries of DBCommunicator, and the helpers built on them, against the sample database.
 * Each test runs once on a plain and once on an enciphered file and expects the same results from
 * both. SetUp resets the shared state and opens the file as the program does, which also loads the
 * sorted country list that several tests compare by pointer. The expected ids and positions follow
 * from the rows in SampleDatabase, so a change there has to be carried over here.
 */
#include <gtest/gtest.h>

#include "App.h"
#include "BearerConfigs.h"
#include "CustomSettingsOperator.h"
#include "GlobalDBProperties.h"
#include "OperatorFixture.h"
#include "differFunktions.h"

namespace {

// Every query on the same sample, once stored plain and once enciphered.
class OperatorQueries : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // Has to come first: a reset after opening would throw away the communicator and the
        // country list.
        fixture::resetProgramState();
        comm = fixture::openAsProgram(db.dir.path());
    }
    void TearDown() override { fixture::resetProgramState(); }

    // Returns the shared object from the loaded list, not a copy, so tests can compare pointers
    // with what the queries return.
    CountryPtr countryNamed(const QString& shortName) const {
        for (const auto& c : GlobalDBProperties::allCountries)
            if (c->countryNameShort() == shortName) return c;
        return nullptr;
    }

    OperatorPtr real(const QString& opsid) const { return comm->getRealOperator(opsid); }

    // Keeps the order of the records, so a comparison checks the sorting as well as the selection.
    static QList<qint32> ids(const ConfigList& records) {
        QList<qint32> list;
        for (const auto& r : records) list << r->id();
        return list;
    }

    // Built before SetUp runs, so each test has its own fresh file. comm is declared after it and
    // therefore released before the folder is deleted.
    fixture::SampleDatabase db{GetParam()};
    std::shared_ptr<DBCommunicator> comm;
};

}  // namespace

TEST_P(OperatorQueries, StartUpCountryList) {
    EXPECT_EQ(comm->databaseIsCrypted(), GetParam());
    QStringList names;
    for (const auto& c : GlobalDBProperties::allCountries) names << c->countryNameShort();
    // Sorted by short name; France has no networks, Nowhere no MNC length.
    EXPECT_EQ(names, QStringList({"Germany", "Guam", "United States"}));
    const CountryPtr us = countryNamed("United States");
    ASSERT_TRUE(us);
    EXPECT_EQ(us->isoNumber(), 840);
    EXPECT_EQ(us->mnc_length(), 3);
    QList<qint32> mccs = us->mccs();
    // The order of the MCCs within a country is not part of what is tested, so a local copy is
    // sorted first.
    std::sort(mccs.begin(), mccs.end());
    EXPECT_EQ(mccs, QList<qint32>({310, 311}));
    EXPECT_EQ(countryNamed("Germany")->countryNameLong(), "Federal Republic of Germany");

    QStringList all;
    // Wider than the start-up list: a country without networks is included, but one whose MCC has
    // no MNC length is still left out.
    for (const auto& c : comm->getAllCountries()) all << c->countryNameShort();
    EXPECT_TRUE(all.contains("France"));
    EXPECT_FALSE(all.contains("Nowhere"));

    const auto shared = comm->getCountriesFromArray(310);
    ASSERT_EQ(shared.size(), 2);
    EXPECT_EQ(shared.at(0)->countryNameShort(), "Guam");
    EXPECT_EQ(shared.at(1), us) << "the list's own objects";
    // An MCC that no country has gives an empty list, not an error.
    EXPECT_TRUE(comm->getCountriesFromArray(404).isEmpty());
}

TEST_P(OperatorQueries, LongNamesByLanguage) {
    struct Row {
        const char* language;
        const char* column;
        const char* name;
    };
    // The language code is compared without regard to case, and a code without a column of its own
    // falls back to N3.
    const Row rows[] = {{"EN", "N3", "Federal Republic of Germany"}, {"de", "N27", "Bundesrepublik Deutschland"},
                        {"De", "N27", "Bundesrepublik Deutschland"}, {"FR", "N28", "République fédérale d'Allemagne"},
                        {"IT", "N3", "Federal Republic of Germany"}, {"", "N3", "Federal Republic of Germany"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        // The language is looked up at each call, so changing it takes effect without opening the
        // database again.
        App::Language = row.language;
        EXPECT_EQ(comm->getCountryNameColumnName(), row.column);
        const CountryPtr germany = comm->getCountryFromDB(276);
        ASSERT_TRUE(germany);
        EXPECT_EQ(germany->countryNameLong(), QString::fromUtf8(row.name));
        EXPECT_EQ(germany->mnc_length(), 2);
    }
    EXPECT_EQ(comm->getCountryFromDB(999), nullptr) << "its MCC has no MNC length";
    EXPECT_EQ(comm->getCountryFromDB(4), nullptr);
}

TEST_P(OperatorQueries, RealOperators) {
    const CountryPtr germany = countryNamed("Germany");
    const RealOperatorList ops = comm->getRealOperators(germany);
    QStringList names;
    for (const auto& op : ops) {
        names << op->name() + "/" + op->getOpsIDStr();
        EXPECT_EQ(op->country(), germany) << "the given country itself";
    }
    // Sorted by name without regard to case; by character code "o2" would come after the names
    // with capitals. The two equal names stand with MNC 3 before 7. Network 8 also has MCC 262 but
    // is absent, because its N7 is not 276.
    EXPECT_EQ(names, QStringList({"o2/26203", "o2/26207", "Telekom/26201", "Vodafone/26202"}));
    EXPECT_EQ(ops.at(0)->groupID(), "G3");
    EXPECT_TRUE(comm->getRealOperators(nullptr).isEmpty());
    // A default country has ISO number 0, which matches no network.
    EXPECT_TRUE(comm->getRealOperators(std::make_shared<Country>()).isEmpty());

    const OperatorPtr telekom = real("26201");
    ASSERT_TRUE(telekom);
    EXPECT_EQ(telekom->name(), "Telekom");
    EXPECT_EQ(telekom->getStringRepresentationForListBox(), "Germany Telekom * [ID: 26201]");
    ASSERT_TRUE(real("262001"));
    EXPECT_EQ(real("262001")->name(), "Telekom") << "a three-digit MNC text reads as 1";
    EXPECT_EQ(real("26299"), nullptr);
    EXPECT_EQ(real("00001"), nullptr);
    EXPECT_EQ(real("LEER"), nullptr);
    // MNC 1 under MNC length 3.
    EXPECT_EQ(comm->getRealOperator(countryNamed("United States"), 310, 1)->getOpsIDStr(), "310001");
    // The shared MCC 310 is looked up in Guam only.
    EXPECT_EQ(real("310032")->name(), "Island Tel");
    // Network 6 has this identifier, but it belongs to the United States, second in the list for
    // MCC 310, so this form of the search does not reach it. The next test gets to it through the
    // chooser.
    EXPECT_EQ(real("310410"), nullptr);
}

TEST_P(OperatorQueries, SharedMccLetsTheUserChoose) {
    CountryList offered;
    CountryPtr answer;
    // The callback captures answer by reference, so the same chooser first returns null and later
    // the country assigned below.
    comm->setCountryChooser([&](const CountryList& countries) {
        offered = countries;
        return answer;
    });
    EXPECT_EQ(comm->getRealOperator(310, 410), nullptr) << "no choice";
    ASSERT_EQ(offered.size(), 2);
    // offered still holds the list from the call before, with Guam at 0 and the United States at
    // 1.
    answer = offered.at(1);
    EXPECT_EQ(comm->getRealOperator(310, 410)->name(), "beta mobile");
    // Emptied so that the check below can tell whether the chooser was called again.
    offered.clear();
    EXPECT_EQ(comm->getRealOperator(262, 2)->name(), "Vodafone");
    EXPECT_TRUE(offered.isEmpty()) << "one country needs no choice";
    EXPECT_EQ(comm->getRealOperator(404, 1), nullptr);
}

TEST_P(OperatorQueries, VirtualOperators) {
    // The tests rely on the sorted positions: 0 and 1 are the networks with MNC 3 and 7, 2 is
    // network 1 and 3 is network 2.
    const RealOperatorList ops = comm->getRealOperators(countryNamed("Germany"));
    const auto vodafone = ops.at(3);
    const VirtualOperatorList onVodafone = comm->getMvnoOperators(vodafone);
    ASSERT_EQ(onVodafone.size(), 1);
    EXPECT_EQ(onVodafone.first()->name(), "Discount Mobile");
    // The parent is the very object passed in, not a second one loaded from the file.
    EXPECT_EQ(onVodafone.first()->parentNO(), vodafone);
    EXPECT_EQ(onVodafone.first()->getOpsIDStr(), "26202");

    // A group is searched member by member. Virtual operator 2 has N17 4, which is the second
    // member.
    const auto group = std::make_shared<GroupedREALNOs>(RealOperatorList{ops.at(0), ops.at(1)});
    const VirtualOperatorList onGroup = comm->getMvnoOperators(group);
    ASSERT_EQ(onGroup.size(), 1);
    EXPECT_EQ(onGroup.first()->parentNO(), ops.at(1)) << "the member that carries it";
    EXPECT_TRUE(comm->getMvnoOperators(ops.at(2)).isEmpty());
    EXPECT_TRUE(comm->getMvnoOperators(nullptr).isEmpty());
    // Only real networks and groups of them can carry virtual operators. A virtual or custom
    // operator, a null pointer or an empty group gives an empty list and no error.
    EXPECT_TRUE(comm->getMvnoOperators(onVodafone.first()).isEmpty());
    EXPECT_TRUE(comm->getMvnoOperators(std::make_shared<CustomSettingsOperator>()).isEmpty());
    EXPECT_TRUE(comm->getMvnoOperators(std::make_shared<GroupedREALNOs>(RealOperatorList{})).isEmpty());
}

TEST_P(OperatorQueries, OperatorsById) {
    // Id 1 exists both in mvnos and in networks, so the type word chooses the table; its case does
    // not matter, as "REAL" below shows.
    const OperatorPtr mvno = comm->getOperatorFromDB(1, "mvno");
    ASSERT_TRUE(mvno);
    EXPECT_EQ(mvno->name(), "Discount Mobile");
    EXPECT_EQ(mvno->getOpsIDStr(), "26202") << "the parent's values, not the row's";
    EXPECT_EQ(mvno->country()->isoNumber(), 276);
    const OperatorPtr telekom = comm->getOperatorFromDB(1, "REAL");
    ASSERT_TRUE(telekom);
    EXPECT_EQ(telekom->name(), "Telekom");
    EXPECT_EQ(telekom->country()->countryNameShort(), "Germany");
    // A missing country does not stop a real network from loading, so callers have to expect a
    // null country. A virtual operator without its carrier is not returned at all.
    const OperatorPtr lost = comm->getOperatorFromDB(8, "real");
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->country(), nullptr);
    EXPECT_EQ(comm->getOperatorFromDB(3, "mvno"), nullptr) << "its carrier is missing";
    EXPECT_EQ(comm->getOperatorFromDB(42, "real"), nullptr);
    EXPECT_EQ(comm->getOperatorFromDB(1, "custom"), nullptr);
}

TEST_P(OperatorQueries, SettingsOfAnOperator) {
    const OperatorPtr telekom = real("26201");
    // Every type, lowest priority first; csd and unknown types never become records.
    EXPECT_EQ(ids(comm->getConfigs(*telekom, "", "")), QList<qint32>({102, 103, 101, 105, 106, 107, 108}));
    // The type is matched without regard to case, while the last argument limits the owner's kind;
    // an empty text leaves the type open.
    EXPECT_EQ(ids(comm->getConfigs(*telekom, "GPRS", "real")), QList<qint32>({102, 103, 101}));
    EXPECT_TRUE(comm->getConfigs(*telekom, "csd", "").isEmpty());
    EXPECT_TRUE(comm->getConfigs(*telekom, "fax", "").isEmpty());
    EXPECT_TRUE(comm->getConfigs(*telekom, "gprs", "mvno").isEmpty());

    const ConfigList gprs = comm->getConfigs(*telekom, "gprs", "real");
    // The result is a position in the list, not an id. Records 102 and 103 both have priority 1,
    // and the first of them wins.
    EXPECT_EQ(gprs.at(differFunktions::getIndexOfSettingWithLowestPrio(gprs))->id(), 102);
    // Position 2 is record 101, last because of its priority 2. The cast gives null for a
    // different record class, and the pointer is valid only as long as gprs lives.
    const auto* internet = dynamic_cast<const PacketBearerConfig*>(gprs.at(2).get());
    ASSERT_TRUE(internet);
    EXPECT_EQ(internet->configType(), "gprs");
    EXPECT_EQ(internet->name(), "Internet");
    EXPECT_EQ(internet->apn(), "internet.t-d1.de");
    EXPECT_EQ(internet->password(), "tm#1") << "a '#' shifts nothing";
    EXPECT_EQ(internet->username(), "t-mobile");
    EXPECT_TRUE(internet->useUsername());
    EXPECT_TRUE(internet->usePassword());
    EXPECT_EQ(internet->dns1(), "193.254.160.1");
    EXPECT_EQ(internet->dns2(), "193.254.160.130");
    EXPECT_EQ(internet->priority(), 2);
    EXPECT_FALSE(internet->dnsAuto());
    // "1", "yes" and NULL are not set.
    EXPECT_FALSE(gprs.at(0)->useUsername());
    // Username and password have separate flags: N25 is "1" and N19 is "yes" in record 102, and
    // neither is the word true.
    EXPECT_FALSE(gprs.at(0)->usePassword());
    EXPECT_FALSE(gprs.at(1)->useUsername());

    // The access point of every record class.
    struct Row {
        const char* type;
        const char* apn;
    };
    for (const Row& row :
         {Row{"wap", "wap.t-d1.de"}, {"mms", "mms.t-d1.de"}, {"edge", "edge.t-d1.de"}, {"umts", "umts.t-d1.de"}}) {
        const ConfigList records = comm->getConfigs(*telekom, row.type, "");
        ASSERT_EQ(records.size(), 1) << row.type;
        EXPECT_EQ(records.first()->configType(), row.type);
        EXPECT_EQ(differFunktions::getAPN(*records.first()), row.apn);
    }
    const ConfigList mms = comm->getConfigs(*telekom, "mms", "");
    // A cast to a reference throws std::bad_cast if the record has a different class, so the test
    // fails here instead of reading through null.
    EXPECT_EQ(dynamic_cast<const PortalConfig&>(*mms.first()).apnPhoneNumber(), "mms.t-d1.de");
    EXPECT_EQ(comm->getConfigs(*telekom, "umts", "").first()->initString(), "AT+CGQREQ=1");
    EXPECT_TRUE(comm->getConfigs(*telekom, "umts", "").first()->useUsername()) << "TRUE";
}

TEST_P(OperatorQueries, SettingsOfVirtualAndOtherOwners) {
    const OperatorPtr mvno = comm->getOperatorFromDB(1, "mvno");
    EXPECT_EQ(ids(comm->getConfigs(*mvno, "gprs", "mvno")), QList<qint32>({201}));
    // With no kind given, the operator's own kind applies; otherwise records of network 1, which
    // has the same id number, could slip in.
    EXPECT_EQ(ids(comm->getConfigs(*mvno, "", "")), QList<qint32>({201}));
    // Real records with owner 1 do exist, but they lie on network 262/1 and this operator is on
    // 262/2, so none matches.
    EXPECT_TRUE(comm->getConfigs(*mvno, "gprs", "real").isEmpty());
    // The other owner of the Vodafone network (id 77) never appears.
    EXPECT_EQ(ids(comm->getConfigs(*real("26202"), "", "")), QList<qint32>({202}));
    EXPECT_TRUE(comm->getConfigs(*real("26203"), "", "").isEmpty());
    EXPECT_TRUE(comm->getConfigs(CustomSettingsOperator(), "", "").isEmpty());
}

TEST_P(OperatorQueries, CountsMatchTheLists) {
    const OperatorPtr telekom = real("26201");
    EXPECT_EQ(comm->getNumberOfConfigs(*telekom, "gprs"), 3);
    // Record 104 has this type, but the count leaves it out just as getConfigs() does.
    EXPECT_EQ(comm->getNumberOfConfigs(*telekom, "csd"), 0);
    // Network 1 owns nine records as a real operator, 101 to 109; without the csd record 104 and
    // the unknown type of 109, seven are left.
    EXPECT_EQ(telekom->getNumberOfConfigs(), 7);
    EXPECT_EQ(differFunktions::getNumberOfConfigs(*telekom), 7);
    // The virtual operator with the same id number as Telekom counts only its own record.
    EXPECT_EQ(comm->getOperatorFromDB(1, "mvno")->getNumberOfConfigs(), 1);
    EXPECT_EQ(real("26203")->getNumberOfConfigs(), 0);
    const RealOperatorList ops = comm->getRealOperators(countryNamed("Germany"));
    GroupedREALNOs both({ops.at(2), ops.at(3)});
    // A group adds up its members: 7 for network 1 and 1 for network 2.
    EXPECT_EQ(both.getNumberOfConfigs(), 8);
}

TEST_P(OperatorQueries, OneRecordById) {
    const ConfigPtr umts = comm->getConfigFromDB(108, "umts");
    ASSERT_TRUE(umts);
    EXPECT_EQ(umts->configType(), "umts");
    EXPECT_EQ(umts->name(), "UMTS");
    EXPECT_EQ(differFunktions::getAPN(*umts), "umts.t-d1.de");
    EXPECT_EQ(umts->initString(), "AT+CGQREQ=1");
    EXPECT_EQ(umts->priority(), 6);
    EXPECT_EQ(comm->getConfigFromDB(101, "gprs")->password(), "tm#1");
    // The record exists, but csd has no record class, so the answer is null. In the next line
    // record 101 exists too, but its stored type is gprs and not mms.
    EXPECT_EQ(comm->getConfigFromDB(104, "csd"), nullptr);
    EXPECT_EQ(comm->getConfigFromDB(101, "mms"), nullptr);
    EXPECT_EQ(comm->getConfigFromDB(4711, "gprs"), nullptr);
}

TEST_P(OperatorQueries, IdentifierFromImsi) {
    // The MCC decides how many digits belong to the MNC: 262 has length 2, so 26201, and 310 has
    // length 3, so 310410. No country has MCC 404, so its length is unknown and the first eight
    // digits are returned, 40445123.
    EXPECT_EQ(differFunktions::retrieveOPSIDFromIMSI("262011234567890"), "26201");
    EXPECT_EQ(differFunktions::retrieveOPSIDFromIMSI("310410123456789"), "310410");
    EXPECT_EQ(differFunktions::retrieveOPSIDFromIMSI("404451234567890"), "40445123");
}

// Creates the two runs of each test. The lambda gives them readable names, which GoogleTest
// requires to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(PlainAndEnciphered, OperatorQueries, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Enciphered" : "Plain"; });
