/*
 * Checks two text conversions of GSMNetworks. The custom settings record goes through F_CVPN and
 * back through F_DCVPN and has to come out unchanged, and the operator-list command is compared
 * for the combinations of numeric format, modem type and automatic selection.
 */
#include "Communication.h"
#include "CoreFixture.h"
#include "GSMNetworks.h"
#include "mdl_networkselect.h"

namespace {

class GSMNetworksTest : public CoreFixture {
  protected:
    // Communication keeps static state, so it is put back before the base fixture takes down its
    // own.
    void TearDown() override {
        Communication::reset();
        CoreFixture::TearDown();
    }
};

TEST_F(GSMNetworksTest, CustomSettingsScrambler) {
    const QString record = mdl_networkselect::generateDefaultVPN();
    const QString scrambled = GSMNetworks::F_CVPN(record);
    EXPECT_EQ(scrambled.size(), 2 * record.size());
    EXPECT_TRUE(scrambled.contains(QStringLiteral("3B")));
    EXPECT_EQ(GSMNetworks::F_DCVPN(scrambled), record);
    // Pairs are read in either letter case, and an odd last digit is dropped.
    QString lower;
    // Each character became two digits, so the text is walked in pairs; the "3B" pairs stay in
    // capitals while the others are lowered.
    for (int i = 0; i < scrambled.size(); i += 2) {
        const QString pair = scrambled.mid(i, 2);
        lower += pair == QStringLiteral("3B") ? pair : pair.toLower();
    }
    EXPECT_EQ(GSMNetworks::F_DCVPN(lower + QStringLiteral("A")), record);
    EXPECT_EQ(GSMNetworks::F_CVPN(QString()), QString());
    EXPECT_TRUE(record.startsWith(QStringLiteral("00001;!! [MARK_CUSTOM_SETTING];2;my.APN.com;01;my_username;")));
    EXPECT_TRUE(record.endsWith(QStringLiteral(";;;VPNX;\r")));
}

TEST_F(GSMNetworksTest, OperatorListCommand) {
    struct Case {
        bool forceNumeric;
        int32_t modemType;
        bool automatic;
        const char* command;
    } cases[] = {
        {false, 10, true, "AT+cops=?"},
        {false, 3, false, "AT+cops=?"},
        {true, 10, true, "AT_OSBM?;+COPS=0,2;+cops=?"},
        {true, 10, false, "AT_OSBM?;+COPS=3,2;+cops=?"},
        {true, 3, true, "AT+COPS=0,2;+cops=?"},
        {true, 3, false, "AT+COPS=3,2;+cops=?"},
    };
    // Without the forced numeric format the other two inputs do not matter. With it, type 10 puts
    // the band query in front, and automatic selection writes 0 where manual writes 3.
    for (const auto& c : cases) {
        GlobalsAndUtils::Force_OPS_Num = c.forceNumeric;
        EXPECT_EQ(GSMNetworks::createCopsQuestionmarkCall(c.modemType, c.automatic), QString::fromLatin1(c.command))
            << c.forceNumeric << " " << c.modemType << " " << c.automatic;
    }
}

}  // namespace
