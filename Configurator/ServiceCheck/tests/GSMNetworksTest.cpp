#include "Communication.h"
#include "CoreFixture.h"
#include "GSMNetworks.h"
#include "NetworkServiceCheck.h"
#include "klConnectionInfo.h"
#include "mdl_networkselect.h"

namespace {

class GSMNetworksTest : public CoreFixture {
  protected:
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
    EXPECT_EQ(GSMNetworks::F_DCVPN(scrambled.toLower() + QStringLiteral("A")), record);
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
    for (const auto& c : cases) {
        GlobalsAndUtils::Force_OPS_Num = c.forceNumeric;
        EXPECT_EQ(GSMNetworks::createCopsQuestionmarkCall(c.modemType, c.automatic), QString::fromLatin1(c.command))
            << c.forceNumeric << " " << c.modemType << " " << c.automatic;
    }
}

TEST_F(GSMNetworksTest, LastOperatorAnswerBecomesTheConnectionInformation) {
    Communication::EmpfString = QStringLiteral("\r\n+COPS: 0,2,\"26201\",2\r\n\r\nOK\r\n");
    GSMNetworks::get_ops();
    ASSERT_TRUE(App::ConnectionInfo);
    EXPECT_EQ(App::ConnectionInfo->Cops, Communication::EmpfString);
    EXPECT_EQ(App::ConnectionInfo->OpsID, QStringLiteral("26201"));

    // A later answer without an operator id replaces both in the same record.
    const auto record = App::ConnectionInfo;
    Communication::EmpfString = QStringLiteral("\r\n+COPS: 0\r\n\r\nOK\r\n");
    GSMNetworks::get_ops();
    EXPECT_EQ(App::ConnectionInfo, record);
    EXPECT_EQ(record->Cops, Communication::EmpfString);
    EXPECT_TRUE(record->OpsID.isEmpty());
}

}  // namespace
