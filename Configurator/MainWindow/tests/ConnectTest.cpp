// Connect on the real main window: the hand-over's outcome decides whether the configurator
// quits or stays open for another try. The configuration tool is a stand-in script in a
// temporary Resources folder, or missing.
#include "BevelButton.h"
#include "ConfigCustomSettings.h"
#include "Country.h"
#include "CustomSettingsOperator.h"
#include "EditField.h"
#include "EingabeVPNWindow.h"
#include "F_Quit.h"
#include "GSM_QA_PROFILE.h"
#include "MainWindowFixture.h"
#include "PushButton.h"
#include "REALNO.h"
#include "SKLDev.h"
#include "TimerControl.h"
#include "klPhone.h"

#include <QDir>
#include <QFileInfo>

namespace G = GlobalsAndUtils;

namespace {

const char* const kConnectButtons[] = {"PushButtonConnectLow", "bevelButtonQVConnectLow", "PushButtonConnectHigh"};

// The quit flag, the phone and the settings are globals, and the hand-over file grows with each
// run of the tool. Several presses within one test therefore need these put back by hand between
// the cases.
class ConnectTest : public MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The shipped resources, with a Specific folder of this test's own for the tool.
        const QDir shipped(QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator"));
        // The entries are linked one by one and Specific is left out. Through a link to that
        // folder, tool() would write its script into the shipped resources.
        for (const QFileInfo& entry : shipped.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry.fileName() != QStringLiteral("Specific"))
                ASSERT_TRUE(QFile::link(entry.filePath(), resources.filePath(entry.fileName())));
        ASSERT_TRUE(QDir(resources.path()).mkpath(QStringLiteral("Specific/VTConfigProxyTool.app/Contents/MacOS")));
        // Set before the resource manager is created, so that the manager is built with this
        // folder as the resources.
        G::Ordner_Resources = rb::ClassicPath::FromPOSIX(resources.path(), true);
        App::mResourceManager = std::make_shared<klResourceManager>();

        // What probing and the service check leave for a packet-data card on 26202.
        App::mPhone = std::make_shared<klPhone>();
        App::mPhone->sklDev = std::make_shared<SKLDev>();
        App::mPhone->sklDev->DeviceId = 5058;
        App::mPhone->mStrImeiValue = QStringLiteral("351234567890123");
        // Starts with 262 and 02, matching the network 26202 and the home operator's 262 and 2
        // below, so card, network and operator agree.
        App::mPhone->mStrCimiValue = QStringLiteral("262021234567890");
        G::GQMIN = std::make_shared<GSM_QA_PROFILE>();
        G::GQREQ = std::make_shared<GSM_QA_PROFILE>();
        G::GDCONT_CID = QStringLiteral("1");
        G::GDCONT_PDP_Type = QStringLiteral("IP");
        G::Port_activated = QStringLiteral("HUAWEIMobile-Modem");
        G::UebertragungsparameterIndex = 17;
        G::GDIAL = QStringLiteral("*99#");
        G::strOPS_ID = QStringLiteral("26202");
        const auto germany =
            std::make_shared<Country>(276, QStringLiteral("DE"), QStringLiteral("Germany"), 2, QList<qint32>{262});
        GlobalDBProperties::homeOperator =
            std::make_shared<REALNO>(1, 262, 2, QStringLiteral("Vodafone.de"), germany, QString());
        G::GDCONT_APN = QStringLiteral("web.vodafone.de");

        // The window as the end of the initialisation leaves it, with the watchdog running.
        for (const char* name : kConnectButtons) control<rb::Control>(name).SetEnabled(true);
        App::mDeadlockTimer = &control<rb::TimerControl>("Timer1");
        // Runs at the start, so a test can see that a successful connect switches it off.
        App::mDeadlockTimer->SetMode(rb::Timer::ModeSingle);
    }
    void TearDown() override {
        // The flag is global; left set, the next test would begin with a program already quitting.
        G::resetQuit();
        MainWindowFixture::TearDown();
    }

    // The tool: a script that keeps its standard input and ends with `code`.
    void tool(int code) {
        QFile script(toolPath());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script reads its input to the end before it exits, so the whole profile is kept even
        // when the code reports a failure. Appending makes a second hand-over show up as a count
        // of 2 instead of replacing the first.
        script.write("#!/bin/sh\ncat >> '" + handedOver().toUtf8() + "'\nexit " + QByteArray::number(code) + "\n");
        // Closed before use, so that the whole script is on disk when it is started.
        script.close();
        // Without the execute permission the tool could not be started, and the failing case would
        // no longer test its exit code.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString toolPath() const {
        return resources.filePath(QStringLiteral("Specific/VTConfigProxyTool.app/Contents/MacOS/VTConfigProxyTool"));
    }
    QString handedOver() const { return resources.filePath(QStringLiteral("handed-over")); }
    // How many profiles the tool was given (each ends in the IMEI field and a NUL).
    int handOvers() const {
        QFile f(handedOver());
        // A missing file counts as no hand-over, which is what a refused connect leaves.
        return f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count("351234567890123 ")) : 0;
    }
    static bool usable(const char* name) { return control<rb::Control>(name).Enabled(); }
    static void press(const char* name) {
        // The connect buttons are of two control types; Find gives null for a name that is no push
        // button, and the bevel button is used then.
        if (auto* push = Fenster6::Get().Find<rb::PushButton>(QString::fromLatin1(name)))
            push->Push();
        else
            control<rb::BevelButton>(name).Push();
    }

    // Holds links, tool and hand-over file, and is deleted along with the fixture.
    QTemporaryDir resources;
};

TEST_F(ConnectTest, EachConnectButtonHandsTheProfileOverOnceAndQuits) {
    const struct {
        const char* button;
        // The two low buttons are expected to be disabled after their press, while
        // PushButtonConnectHigh stays enabled.
        bool disablesItself;
    } cases[] = {{"PushButtonConnectLow", true}, {"bevelButtonQVConnectLow", true}, {"PushButtonConnectHigh", false}};
    for (const auto& c : cases) {
        // Removed for each case because the script appends; the second button would otherwise
        // count 2.
        QFile::remove(handedOver());
        G::resetQuit();
        tool(0);
        // Enabled and armed again, so that the checks below show the effect of this press and not
        // the state left by the one before.
        control<rb::Control>(c.button).SetEnabled(true);
        App::mDeadlockTimer->SetMode(rb::Timer::ModeSingle);
        press(c.button);
        EXPECT_EQ(handOvers(), 1) << c.button;
        EXPECT_TRUE(G::Quitting()) << c.button;
        EXPECT_EQ(usable(c.button), !c.disablesItself) << c.button;
        EXPECT_EQ(App::mDeadlockTimer->Mode(), rb::Timer::ModeOff) << c.button;
        EXPECT_TRUE(responder.Messages().isEmpty()) << responder.Messages().join('\n').toStdString();
    }
}

TEST_F(ConnectTest, RefusedHandOverTellsWhyAndLeavesTheConnectButtonsUsable) {
    const struct {
        // The first case has no tool, the second a tool that exits with 1. Each must give its own
        // reason text after the common text 1014.
        const char* what;
        int code;  // -1: no tool at all
        int reason;
    } cases[] = {{"missing", -1, 1034}, {"failing", 1, 1031}};
    for (const auto& c : cases) {
        // Takes away any script left over, so the code -1 really means that no tool exists.
        QFile::remove(toolPath());
        if (c.code >= 0) tool(c.code);
        // Messages pile up over the cases, so the check is for exactly one more than before.
        const qsizetype shown = responder.Messages().size();
        press("PushButtonConnectLow");
        EXPECT_FALSE(G::Quitting()) << c.what;
        // A successful press disables PushButtonConnectLow, so finding it enabled here shows that
        // a refusal makes it usable again.
        for (const char* name : kConnectButtons) EXPECT_TRUE(usable(name)) << c.what << " " << name;
        ASSERT_EQ(responder.Messages().size(), shown + 1) << c.what;
        EXPECT_EQ(responder.Messages().back(), G::texte(1014) + QLatin1Char(' ') + G::texte(c.reason)) << c.what;
        EXPECT_TRUE(Fenster6::Get().Visible() || !Fenster6::Get().Closed()) << c.what;
    }
}

TEST_F(ConnectTest, CustomSettingsConnectWithWhatTheSheetHoldsAndNeverWithItsSample) {
    tool(0);
    // Custom settings chosen and never edited: the default record with its sample values
    // is the connection settings.
    GlobalDBProperties::customSettingsActive = true;
    GlobalDBProperties::customSettingOperator = std::make_shared<CustomSettingsOperator>();
    GlobalDBProperties::choosedOperator = GlobalDBProperties::customSettingOperator;
    GlobalDBProperties::customSettingsConfig = std::make_shared<ConfigCustomSettings>();
    // The sample value is made the active APN, so a connect that did not check it would hand it
    // over.
    G::GDCONT_APN = ConfigCustomSettings::kSampleAPN;

    // The order of the cases matters: the refusal in the first opens the sheet that the second and
    // third type into.
    const struct {
        const char* what;
        const char* typed;  // into the sheet's APN field; none: the sheet is not open
        bool handedOver;
    } cases[] = {{"the sheet never opened", nullptr, false},
                 {"the sheet open without an APN", "", false},
                 {"the sheet open with the user's APN", "apn.of.mine", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null text means that the sheet is not touched, while an empty one clears its field;
        // the two cases must stay distinct.
        if (c.typed) {
            ASSERT_TRUE(G::EingabeVPN && G::EingabeVPN->Visible());
            G::EingabeVPN->Edit_VPN_APN->SetText(QString::fromLatin1(c.typed));
        }
        const qsizetype shown = responder.Messages().size();
        press("PushButtonConnectLow");
        EXPECT_EQ(handOvers(), c.handedOver ? 1 : 0);
        EXPECT_EQ(G::Quitting(), c.handedOver);
        // After a hand-over the program is quitting, and the checks for a refusal below do not
        // apply.
        if (c.handedOver) break;
        ASSERT_EQ(responder.Messages().size(), shown + 1);
        EXPECT_EQ(responder.Messages().back(), G::texte(EingabeVPNWindow::kNoApn));
        for (const char* name : kConnectButtons) EXPECT_TRUE(usable(name)) << name;
        // The sheet is there to type the APN into.
        ASSERT_NE(G::EingabeVPN, nullptr);
        EXPECT_TRUE(G::EingabeVPN->Visible());
    }
    // Shows that the typed text went from the sheet into the record and on into the connection
    // settings before the profile was built.
    EXPECT_EQ(GlobalDBProperties::customSettingsConfig->apn(), QStringLiteral("apn.of.mine"));
    EXPECT_EQ(G::GDCONT_APN, QStringLiteral("apn.of.mine"));
    QFile given(handedOver());
    ASSERT_TRUE(given.open(QIODevice::ReadOnly));
    const QByteArray profile = given.readAll();
    EXPECT_TRUE(profile.contains("apn.of.mine")) << profile.toStdString();
    // Checked apart from the line above, because a profile could hold the user's APN and still
    // carry the sample elsewhere.
    EXPECT_FALSE(profile.contains(ConfigCustomSettings::kSampleAPN.toLatin1())) << profile.toStdString();
}

}  // namespace
