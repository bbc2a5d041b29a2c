/*
 * Checks the value classes for countries, operators, groups and identifiers, mostly on objects
 * built by hand. With the shared state reset there is no communicator, so these tests also show
 * what the classes answer without a database. Only IdentifierCanonicalText opens the sample file,
 * because the canonical form depends on the MNC length of a country in the loaded list.
 */
#include <gtest/gtest.h>

#include "CustomSettingsOperator.h"
#include "DBCommunicator.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "GroupedREALNOs.h"
#include "ITU_E_212.h"
#include "MVNO.h"
#include "OperatorFixture.h"

namespace {

class OperatorModel : public ::testing::Test {
  protected:
    void SetUp() override { fixture::resetProgramState(); }
    void TearDown() override { fixture::resetProgramState(); }

    // Only the MNC length varies, so a difference in the identifier texts comes from zero-filling
    // alone.
    CountryPtr country(qint32 mncLength) {
        return std::make_shared<Country>(276, "Germany", "Federal Republic of Germany", mncLength, QList<qint32>{262});
    }
};

}  // namespace

TEST_F(OperatorModel, CountryValues) {
    const Country empty;
    EXPECT_EQ(empty.countryNameShort(), "");
    EXPECT_EQ(empty.isoNumber(), 0);
    EXPECT_EQ(empty.mnc_length(), 0);
    EXPECT_FALSE(empty.hasMCC(0));
    EXPECT_FALSE(empty.hasPartMCC("2"));
    // An empty search text matches any MCC, as the Germany case below shows, but here there is no
    // MCC to match.
    EXPECT_FALSE(empty.hasPartMCC(""));

    QList<qint32> mccs{262, 262};
    const Country germany(276, "Germany", "Federal Republic of Germany", 2, mccs);
    // Emptying the source list shows that the country keeps its own copy. The repeated 262 is kept
    // as well.
    mccs.clear();
    EXPECT_EQ(germany.mccs(), QList<qint32>({262, 262}));
    EXPECT_TRUE(germany.hasMCC(262));
    // hasMCC() compares whole numbers, so 26 is not 262, while hasPartMCC() looks for the digits
    // anywhere inside the number.
    EXPECT_FALSE(germany.hasMCC(26));
    EXPECT_EQ(germany.name(), germany.countryNameLong());
    for (const char* part : {"26", "62", "262", ""}) EXPECT_TRUE(germany.hasPartMCC(part)) << part;
    for (const char* part : {"2620", "27"}) EXPECT_FALSE(germany.hasPartMCC(part)) << part;
}

TEST_F(OperatorModel, IdentifierTexts) {
    struct Row {
        qint32 mncLength, mnc;
        const char* fullMnc;
        const char* opsid;
    };
    // The MNC is filled with zeros up to the country's length but is not cut: 7 under length 2
    // gives "07" and 26207, and 123 under length 2 stays "123" and gives 262123.
    for (const Row& row :
         {Row{2, 7, "07", "26207"}, {3, 7, "007", "262007"}, {2, 123, "123", "262123"}, {3, 1, "001", "262001"}}) {
        SCOPED_TRACE(row.opsid);
        const REALNO op(4, 262, row.mnc, "o2", country(row.mncLength), "g3");
        EXPECT_EQ(op.get_full_mnc(), row.fullMnc);
        EXPECT_EQ(op.getOpsIDStr(), row.opsid);
        EXPECT_EQ(op.networkType(), "real");
    }
    const REALNO o2(4, 262, 7, "o2", country(2), "g3");
    EXPECT_EQ(o2.getStringRepresentation(), "o2 (262-07)");
    EXPECT_EQ(o2.getNameWitnCountryShort(), "Germany o2");
    EXPECT_EQ(o2.getStringRepresentationForListBox(), "Germany o2 * [ID: 26207]");
    EXPECT_EQ(o2.groupID(), "g3");

    // With no country the MNC length is unknown, so the full MNC is empty and the name has no
    // country before it.
    const REALNO stray(9, 262, 9, "Lost Net", nullptr, "");
    EXPECT_EQ(stray.get_full_mnc(), "");
    EXPECT_EQ(stray.getNameWitnCountryShort(), "Lost Net");
}

TEST_F(OperatorModel, VirtualAndCustomOperators) {
    const auto parent = std::make_shared<REALNO>(2, 262, 2, "Vodafone", country(2), "");
    // Has only its own id and name; country, MCC, MNC and identifier come from the parent network.
    const MVNO mvno(11, "Discount Mobile", parent);
    EXPECT_EQ(mvno.country(), parent->country());
    EXPECT_EQ(mvno.mcc(), 262);
    EXPECT_EQ(mvno.mnc(), 2);
    EXPECT_EQ(mvno.getOpsIDStr(), "26202");
    EXPECT_EQ(mvno.networkType(), "mvno");
    EXPECT_EQ(mvno.name(), "Discount Mobile");
    EXPECT_EQ(mvno.id(), 11);
    EXPECT_EQ(mvno.parentNO(), parent);

    const CustomSettingsOperator custom;
    // A fixed identifier that is not put together from the numbers, since MCC and MNC are both 0.
    EXPECT_EQ(custom.getOpsIDStr(), "00001");
    EXPECT_EQ(custom.networkType(), "custom");
    EXPECT_EQ(custom.id(), 0);
    EXPECT_EQ(custom.mcc(), 0);
    EXPECT_EQ(custom.mnc(), 0);
    EXPECT_EQ(custom.name(), GlobalsAndUtils::texte(358));
    EXPECT_EQ(custom.get_full_mnc(), "0");
    // The blank after the missing country name stays, unlike with a REALNO without a country,
    // which returns the bare name.
    EXPECT_EQ(custom.getNameWitnCountryShort(), " " + custom.name());
    EXPECT_TRUE(custom.getStringRepresentationForListBox().startsWith(" "));
    // Without a database nothing is counted.
    EXPECT_EQ(custom.getNumberOfConfigs(), 0);
}

TEST_F(OperatorModel, Groups) {
    const auto first = std::make_shared<REALNO>(3, 262, 3, "o2", country(2), "g3");
    const auto second = std::make_shared<REALNO>(4, 262, 7, "o2", country(2), "G3");
    RealOperatorList members{first, second};
    GroupedREALNOs group(members);
    // The group must not depend on the caller's list, so that list is emptied before the checks.
    members.clear();
    EXPECT_EQ(group.name(), "o2");
    EXPECT_EQ(group.getStringRepresentation(), "o2 (262-03, 262-07)");
    // An index below 0 or past the end gives a null pointer, so callers have to test the result.
    EXPECT_EQ(group.getGroupedNetwork(-1), nullptr);
    EXPECT_EQ(group.getGroupedNetwork(2), nullptr);
    EXPECT_EQ(group.getGroupedNetwork(1), second);
    EXPECT_EQ(group.getGroupedNetworks().size(), 2);
    // The getter returns the group's own list and not a copy: removing a member through it shrinks
    // the group.
    group.getGroupedNetworks().removeLast();
    EXPECT_EQ(group.getGroupedNetworks().size(), 1);
    EXPECT_EQ(GroupedREALNOs({}).name(), "");
}

TEST_F(OperatorModel, IdentifierParsing) {
    // The first three digits are the MCC and the rest is read as a number. Leading zeros are lost,
    // so "26207" and "262007" both give 262 and 7 and count as equal.
    const ITU_E_212 a("26207");
    const ITU_E_212 b("262007");
    EXPECT_EQ(a.MCC, 262);
    EXPECT_EQ(a.MNC, 7);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(nullptr));
    const ITU_E_212 other("26201");
    EXPECT_FALSE(a.isEqual(&other));
    EXPECT_EQ(a.GetLenMNC_old(262), 0);
    // The word LEER gives -1 for both numbers, whereas an empty text gives 0, so the two cases can
    // be told apart.
    const ITU_E_212 leer("LEER");
    EXPECT_EQ(leer.MCC, -1);
    EXPECT_EQ(leer.MNC, -1);
    EXPECT_EQ(leer.toString(true), "");
    const ITU_E_212 none("");
    EXPECT_EQ(none.MCC, 0);
    EXPECT_EQ(none.MNC, 0);
    // Without a database only the custom pseudo-identifier survives.
    EXPECT_EQ(ITU_E_212("00001").toString(true), "00001");
    EXPECT_EQ(a.toString(true), "");
}

TEST_F(OperatorModel, IdentifierCanonicalText) {
    fixture::SampleDatabase db(false);
    fixture::openAsProgram(db.dir.path());
    struct Row {
        const char* in;
        const char* out;
    };
    // The text is parsed and written again with the country's MNC length. "262007" is MNC 7, so
    // "26207"; "262" has no MNC and counts as 0, so "26200"; "3101" is filled up to "310001". An
    // MCC outside the country list gives an empty text.
    const Row rows[] = {{"26207", "26207"},   {"262007", "26207"}, {"2627", "26207"},    {"262", "26200"},
                        {"262123", "262123"}, {"3101", "310001"},  {"310410", "310410"}, {"311", "311000"},
                        {"00001", "00001"},   {"20801", ""},       {"99901", ""},        {"LEER", ""}};
    for (const Row& row : rows) EXPECT_EQ(ITU_E_212(row.in).toString(true), row.out) << row.in;
    // France (MCC 208) has no operators, so it is not in the country list.
    // Shared MCC 310: Guam sorts before the United States and decides.
    EXPECT_EQ(GlobalDBProperties::dbComm->getCountriesFromArray(310).first()->countryNameShort(), "Guam");
}
