// The roaming check of a combined answer and its pre-scan, on the real main window.
#include "CheckFixture.h"
#include "CommitQueue.h"

#include "IniFiles.h"
#include "PopupMenu.h"
#include "StaticText.h"

namespace {

using namespace servicechecktest;

const char* const kHomeImsi = "262011234567890";
const char* const kForeignImsi = "232011234567890";

QString combined(const char* operatorLine, const char* registration, const char* imsi) {
    return QStringLiteral("AT+COPS=3,2;+COPS?;+creg?;+cimi\r\r\n") + QString::fromLatin1(operatorLine) +
           QStringLiteral("\r\n") + QString::fromLatin1(registration) + QStringLiteral("\r\n") +
           QString::fromLatin1(imsi) + QStringLiteral("\r\n\r\nOK\r\n");
}

class RoamingCheckTest : public CheckFixture {
  protected:
    static QStringList rows() {
        auto& popup = control<rb::PopupMenu>("PopupMenuActiveNetworkData");
        QStringList out;
        for (int i = 0; i < popup.ListCount(); ++i) out << popup.List(i);
        return out;
    }
    // The popup as the window's opening leaves it: its first row and the search row.
    static QStringList opened() { return {QStringLiteral("Active network** "), text(374)}; }
    static QString check(const QString& reply, bool* reset = nullptr) {
        bool pending = false;
        const QString answer = GSMNetworks::check_RC_Roaming(reply, pending);
        if (reset) *reset = pending;
        return answer;
    }
};

TEST_F(RoamingCheckTest, RegistrationStatesDecideTheOperatorAnswer) {
    struct Case {
        const char* operatorLine;
        const char* registration;
        bool found;
        const char* answer;
        bool reset;
    } cases[] = {
        {"+COPS: 0,2,\"26201\",2", "+CREG: 0,1", true, "+COPS: 0,2,\"26201\",2", false},
        {"+COPS: 0,2,\"26201\",2", "+CREG: 1,1", true, "+COPS: 0,2,\"26201\",2", false},
        {"+COPS: 0,2,\"26201\",2", "+CREG: 2,1,\"00C3\",\"1A2B\"", true, "+COPS: 0,2,\"26201\",2", false},
        {"+COPS: 1", "+CREG: 0,1", true, "+COPS: 1", false},
        {"+COPS: 1", "+CREG: 0,5", true, "", true},
        {"+COPS: 1,2,\"26201\"", "+CREG: 0,2", false, "+COPS: 1,2,\"26201\"", false},
        {"+COPS: 0,2,\"26201\"", "+CREG: 0,2", false, "+COPS: 0,2,\"26201\"", false},
        {"+COPS: 0,2,\"26201\"", "+CREG: 0,4", false, "+COPS: 0,2,\"26201\"", false},
        {"+COPS: 0,2,\"26201\"", "+CREG: 0,3", false, "+COPS: 0,2,\"26201\"", false},
        {"+COPS: 0,2,\"26201\"", "+CREG: 0,0", false, "+COPS: 0,2,\"26201\"", false},
    };
    for (const Case& c : cases) {
        App::bResetRoamcrestPending = false;
        bool reset = false;
        EXPECT_EQ(check(combined(c.operatorLine, c.registration, kHomeImsi), &reset), QString::fromLatin1(c.answer))
            << c.operatorLine << " " << c.registration;
        EXPECT_EQ(GSMNetworks::networkFound, c.found) << c.registration;
        EXPECT_EQ(reset, c.reset) << c.operatorLine << " " << c.registration;
        EXPECT_EQ(App::bResetRoamcrestPending, c.reset) << c.registration;
        ASSERT_TRUE(App::ConnectionInfo);
        EXPECT_EQ(App::ConnectionInfo->SimCardIMI, QString::fromLatin1(kHomeImsi));
        EXPECT_EQ(App::ConnectionInfo->creg, QString::fromLatin1(c.registration).mid(1));
        EXPECT_FALSE(App::ConnectionInfo->Cops.contains(QLatin1Char('"')));
    }
    EXPECT_EQ(rows(), opened());
}

TEST_F(RoamingCheckTest, RoamingSimOfUnknownHomeGetsTheHomeOperatorAndThePreScan) {
    EXPECT_EQ(check(combined("+COPS: 0,2,\"26201\",2", "+CREG: 0,5", kForeignImsi)),
              QStringLiteral("+COPS: 0,2, \"23201\""));
    EXPECT_TRUE(GSMNetworks::networkFound);
    ASSERT_TRUE(App::ConnectionInfo);
    EXPECT_TRUE(App::ConnectionInfo->IsInRoaming());
    EXPECT_EQ(App::ConnectionInfo->opsid, QStringLiteral("26201"));
    // The network the card is on, then the search.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Germany T-Mobile(Telekom) * [ID: 26201]"), text(374)}));
    EXPECT_EQ(control<rb::PopupMenu>("PopupMenuActiveNetworkData").ListIndex(), 0);
    EXPECT_TRUE(control<rb::PopupMenu>("PopupMenuActiveNetworkData").Visible());
    EXPECT_EQ(control<rb::PopupMenu>("PopupMenuActiveNetworkData").Left(),
              control<rb::StaticText>("StaticTextModemstatus").Left());
    EXPECT_TRUE(control<rb::StaticText>("StaticTextActiveNetwork").Visible());
    EXPECT_FALSE(Fenster6::Get().mPopUpMenuRoamingInProgress);
    EXPECT_TRUE(App::ConnectionInfo->currOperator);

    // The same SIM once the store holds it: no pre-scan, the card's own answer.
    App::ConnectionInfos->insertConnectionInfo(App::ConnectionInfo);
    EXPECT_EQ(check(combined("+COPS: 0,2,\"26201\",2", "+CREG: 1,5", kForeignImsi)),
              QStringLiteral("+COPS: 0,2,\"26201\",2"));
    EXPECT_EQ(rows(), QStringList{text(374)});

    // Too short an IMSI gives no substitute.
    App::ConnectionInfos = std::make_shared<klConnectionInfoStorage>();
    EXPECT_EQ(check(combined("+COPS: 0,2,\"26201\"", "+CREG: 0,5", "")), QStringLiteral("+COPS: 0,2,\"26201\""));
}

TEST_F(RoamingCheckTest, PreScanLeavesOutTheSearchForCardsThatCannotScan) {
    App::mPhone->mModemID = 1503;
    check(combined("+COPS: 0,2,\"26202\"", "+CREG: 0,5", kForeignImsi));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Germany Vodafone * [ID: 26202]")});
}

TEST_F(RoamingCheckTest, OperatorIdFromTheLineEndWhenTheLineHasNoThirdField) {
    check(combined("+COPS: 26201", "+CREG: 0,1", kHomeImsi));
    EXPECT_EQ(App::ConnectionInfo->opsid, QStringLiteral("+COPS: 26201").right(6));
    check(combined("+COPS: 0,26202", "+CREG: 0,1", kHomeImsi));
    EXPECT_EQ(App::ConnectionInfo->opsid, QStringLiteral("26202"));
}

TEST_F(RoamingCheckTest, RoamingInManualSelectionSwitchesItOffAndQuits) {
    G::OPS_Manually = true;
    G::OPS_Manually_Info = QStringLiteral("1");
    G::OPS_ID_Info = QStringLiteral("1,26201,138,real,351,gprs");
    G::Sichernsettings = 0;
    G::FirstRun = 1;
    const QString reply = combined("+COPS: 1,2,\"26201\"", "+CREG: 0,5", kForeignImsi);
    EXPECT_EQ(check(reply), reply);
    EXPECT_EQ(responder.Messages(),
              QStringList{QStringLiteral("A roaming situation is detected. We therefore disable the manual network "
                                         "selection and quit. Please Start again.")});
    EXPECT_FALSE(G::OPS_Manually);
    EXPECT_FALSE(control<rb::CheckBox>("CheckBoxOPS_Manually").Value());
    EXPECT_TRUE(G::Quitting());
    rb::CommitQueue::Finish();
    QFile settings(specific() + QStringLiteral("/HSCSD Info.txt"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = settings.readAll().split('\n');
    EXPECT_TRUE(lines.contains("OPS_Manually=0"));
    EXPECT_TRUE(lines.contains("OPS_ID="));
}

TEST_F(RoamingCheckTest, OrdinaryReplyWithTheRoamingPreferenceShowsTheRoamingView) {
    control<rb::StaticText>("StaticTextConnectionSettingsData").SetText(QStringLiteral("Germany Vodafone"));
    for (const bool manual : {false, true}) {
        G::OPS_Manually = manual;
        EXPECT_EQ(check(QStringLiteral("\r\nOK\r\n")), manual ? QStringLiteral("\r\nOK\r\n") : QString());
    }
    EXPECT_EQ(rows(), opened());
    // The preference box runs the check on the last reply and stores the preference.
    G::OPS_Manually = false;
    Communication::EmpfString = QStringLiteral("\r\nOK\r\n");
    control<rb::CheckBox>("CheckBoxRoamingPref").SetValue(true);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Germany Vodafone"), text(374)}));
    ASSERT_TRUE(App::ConnectionInfo);
    EXPECT_TRUE(App::ConnectionInfo->SimCardIMI.isEmpty());
    EXPECT_EQ(App::Preferences->getValue(QStringLiteral("ManualRoaming")), QStringLiteral("true"));
    control<rb::CheckBox>("CheckBoxRoamingPref").SetValue(false);
    EXPECT_EQ(App::Preferences->getValue(QStringLiteral("ManualRoaming")), QStringLiteral("false"));
}

}  // namespace
