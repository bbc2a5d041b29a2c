// Every sheet of the main application on a real window, answered by the scripted responder.
#include "GuiTestApp.h"
#include "ScriptedWindowResponder.h"
#include "VTAlertWindow.h"
#include "VTSKLSheetsManager.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The application manager's side: the operations the sheets name.
class Observer : public QObject {
    Q_OBJECT
  public:
    // Names in the order of the calls, so a test can check which operation ran, how often and in
    // what order.
    QStringList performed;
  public slots:
    // The sheets are given these operations as text, so a slot's name has to match the string
    // exactly.
    void _sklTerminate() { performed.append("_sklTerminate"); }
    void _profileUpdate() { performed.append("_profileUpdate"); }
    void _startGroundInitAgain() { performed.append("_startGroundInitAgain"); }
    void _continueGroundInit() { performed.append("_continueGroundInit"); }
    void _startConnection() { performed.append("_startConnection"); }
    void _dropRequest() { performed.append("_dropRequest"); }
    // Gets the check box itself and records its state at the moment of the call.
    void _warnRoamingChanged(QCheckBox* box) { performed.append(box->isChecked() ? "warn:YES" : "warn:NO"); }
};

// A copy of what a sheet displayed, which can still be compared after the sheet has closed.
struct Shown {
    QString text;
    QStringList buttons;  // visible buttons, default first, then the alternate and other labels
    bool option = false;
};

// The cast is unchecked, so the sheet has to be a VTAlertWindow. Title and explanation share one
// text field, separated by an empty line.
Shown read(QWidget& sheet) {
    auto& alert = static_cast<VTAlertWindow&>(sheet);
    // isVisibleTo() asks whether a control is hidden within the sheet, whether or not the sheet
    // itself is on screen.
    Shown shown{alert.titleInfoTextField->toPlainText(), {}, alert.switchButton->isVisibleTo(&alert)};
    // The buttons are visited as default, other, alternate, which gives the order of the expected
    // lists. Hidden ones are skipped, so a sheet with a single button yields one label.
    for (QPushButton* b : {alert.defaultButton, alert.otherButton, alert.alternateButton})
        if (b->isVisibleTo(&alert)) shown.buttons.append(b->text());
    return shown;
}

// Clicks the first visible button with this label. Hidden buttons are passed over, since they may
// carry a label too, and a missing one is reported as a failure without ending the test.
void press(QWidget& sheet, const QString& label) {
    for (QPushButton* b : sheet.findChildren<QPushButton*>())
        if (b->isVisibleTo(&sheet) && b->text() == label) return b->click();
    ADD_FAILURE() << "no button " << label.toStdString();
}

// Each test gets a new window and a new observer, but the sheets manager is one shared instance
// that has to be pointed at both in SetUp(). It also keeps the operations of the last sheet, so a
// test that depends on them first opens a sheet of its own.
class VTSKLSheetsManagerTest : public appkittest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        window = new QWidget;
        window->resize(400, 300);
        window->show();
        sheets().setWindow(window);
        sheets().setMainObserver(&observer);
    }
    static VTSKLSheetsManager& sheets() { return VTSKLSheetsManager::getInstance(); }

    // Opens a sheet, reads it, presses `label` and gives what was shown.
    Shown openAndPress(const std::function<void()>& open, const QString& label) {
        Shown shown;
        // The answer is set before the sheet opens. It refers to local variables and its result is
        // returned right after open(), so it has to run inside that call.
        script.answer([&](QWidget& sheet) {
            shown = read(sheet);
            press(sheet, label);
        });
        open();
        return shown;
    }

    QWidget* window = nullptr;
    Observer observer;
    appkit::ScriptedWindowResponder script;
};

TEST_F(VTSKLSheetsManagerTest, EachKindShowsItsTextsAndButtonsAndEachButtonPerformsItsAction) {
    // The operation names passed to the sheets, which are also what the observer should have
    // recorded.
    const QByteArray q = "_sklTerminate", a = "_startGroundInitAgain", u = "_profileUpdate", c = "_continueGroundInit";
    const QString check = "Please check the device and SIM Card";
    const QString undefined = "Undefined error. Device not responding. " + check;
    // clang-format off
    const struct { const char* name; std::function<void()> open; QString text; QStringList buttons; QStringList actions; } cases[] = {
        {"not connectable", [&] { sheets().sheetProfileNotConnectableQuitOrUpdate(q, u); },
         "Connection Profile is not connectable.\n\nNot_Connectable_Description", {"Quit", "Update"}, {q, u}},
        {"network not found", [&] { sheets().sheetNetworkNotFoundErrorQuitOrStartAgainOrUpdateProfile(q, a, u); },
         "Provider not found.\n\n" + check, {"Quit", "Start Again", "Update Profile"}, {q, a, u}},
        {"gsm network", [&] { sheets().sheetGsmNetworkErrorQuitOrStartAgainOrUpdateProfile(q, a, u); },
         "GSM Network error.\n\nMaybe provider not found. " + check, {"Quit", "Start Again", "Update Profile"}, {q, a, u}},
        {"gsm fatal", [&] { sheets().sheetGsmFatalErrorQuitOrStartAgainOrUpdateProfile(q, a, u); },
         "Error device initialization.\n\n" + undefined, {"Quit", "Start Again", "Update Profile"}, {q, a, u}},
        {"device init", [&] { sheets().sheetDeviceInitErrorQuitOrStartAgainOrUpdateProfile(q, a, u); },
         "Error device initialization.\n\n" + undefined, {"Quit", "Start Again", "Update Profile"}, {q, a, u}},
        {"no SIM", [&] { sheets().sheetSIMCardErrorQuit(q); },
         "Error device initialization.\n\nSIM error. SIM not available. " + check, {"Quit"}, {q}},
        {"SIM not allowed", [&] { sheets().sheetSIMCardNotAllowed(q); },
         "SIM card not allowed\n\nSIM not allowed. Please change the SIM Card", {"Quit"}, {q}},
        {"timeout", [&] { sheets().sheetGroudInitTimeoutQuitOrUpdateProfileOrContinue(q, u, c); },
         "Ground initialization timeout.\n\nMay be you have problems with device.", {"Quit", "Update Profile", "Continue"}, {q, u, c}},
    };
    // clang-format on
    for (const auto& k : cases) {
        // A press ends the sheet, so it is opened anew for each button. buttons[i] belongs to
        // actions[i]: for "network not found", i = 2 presses "Update Profile" and expects
        // _profileUpdate.
        for (int i = 0; i < k.buttons.size(); ++i) {
            // Cleared for each press, so that the list compared below holds only what this button
            // caused.
            observer.performed.clear();
            const Shown shown = openAndPress(k.open, k.buttons[i]);
            EXPECT_EQ(k.text, shown.text) << k.name;
            EXPECT_EQ(k.buttons, shown.buttons) << k.name;
            EXPECT_FALSE(shown.option) << k.name;
            // Comparing the whole list also shows that no second operation ran.
            EXPECT_EQ(QStringList({k.actions[i]}), observer.performed) << k.name << " " << k.buttons[i].toStdString();
        }
    }
}

TEST_F(VTSKLSheetsManagerTest, ErrorSheetsHaveOneOkThatDoesNothingAndShowCallerTextsPlainly) {
    // Opened first to leave known operations in the shared manager. The error sheets after it must
    // not perform them, although they are still stored there.
    openAndPress([] { sheets().sheetProfileNotConnectableQuitOrUpdate("_sklTerminate", "_profileUpdate"); }, "Update");
    observer.performed.clear();
    // clang-format off
    const struct { std::function<void()> open; QString text; } cases[] = {
        {[] { sheets().sheetProfileError(); }, "SKL Profile Error\n\nFatal profile error. See system logs for more details"},
        {[] { sheets().sheetSKLInitError(); }, "Skerrylink cat not be initialized.\n\nFatal profile initialization error. See system logs for more details"},
        {[] { sheets().sheetGroundInitError(); }, "Ground initialization failed\n\nPlease check the device"},
        {[] { sheets().sheetGeneralConnError(); }, "Error establish new connection\n\nPlease check the parameters and try again"},
        {[] { sheets().sheetCloseConnError(); }, "Disconnect error\n\nConnection can not be closed"},
        {[] { sheets().sheetGeneralCloseConnError(); }, "Error check connection\n\nPlease check the parameters and try again"},
        {[] { sheets().sheetLaunchSKLConfError("<b>%1 %@</b>"); }, "Error start SKL Configurator\n\nSKL Configurator can not be launched: <b>%1 %@</b>"},
        {[] { sheets().sheetGeneralSKLRepositoryError("%s no such profile"); }, "VTSKLSheetsManager: SKL Profile Management error\n\n%s no such profile"},
        {[] { sheets().sheetSKLConfigError("bad APN"); }, "SKL Profile Configurator error\n\nError Create/Update new SKL Profile: bad APN"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The texts include "<b>%1 %@</b>" and "%s", which have to appear as they stand, neither
        // filled in nor taken as markup.
        const Shown shown = openAndPress(c.open, "OK");
        EXPECT_EQ(c.text, shown.text);
        EXPECT_EQ(QStringList({"OK"}), shown.buttons);
    }
    // Checked once after the loop: none of the OK buttons ran the operations left by the first
    // sheet.
    EXPECT_TRUE(observer.performed.isEmpty());
    EXPECT_EQ("_sklTerminate", sheets().context().defSel) << "an error sheet keeps the last sheet's actions";
    EXPECT_EQ("_profileUpdate", sheets().context().altSel);
}

TEST_F(VTSKLSheetsManagerTest, TheRoamingQuestionReportsItsCheckBoxAndCancelStartsNothing) {
    Shown shown;
    // Scripted by hand and not through openAndPress(), because the check box has to be changed
    // before the button is pressed.
    script.answer([&](QWidget& sheet) {
        shown = read(sheet);
        auto& alert = static_cast<VTAlertWindow&>(sheet);
        // The box starts ticked, so the one click below unticks it and is reported as "warn:NO".
        EXPECT_TRUE(alert.switchButton->isChecked());
        EXPECT_EQ("Warn me when connecting in roaming situation", alert.switchButton->text());
        alert.switchButton->click();
        press(sheet, "Cancel");
    });
    // The first operation belongs to Cancel, although Connect is the first button.
    sheets().sheetRoamingCancelOrContinueOptionChanged("_dropRequest", "_startConnection", "_warnRoamingChanged",
                                                       "Roaming_Title", "Roaming_Info");
    EXPECT_EQ("Roaming_Title\n\nRoaming_Info", shown.text);
    EXPECT_EQ(QStringList({"Connect", "Cancel"}), shown.buttons);
    EXPECT_TRUE(shown.option);
    // The box is reported before the operation of the pressed button, and _startConnection does
    // not run.
    EXPECT_EQ(QStringList({"warn:NO", "_dropRequest"}), observer.performed);
    // The sheet has two buttons, so no third operation is stored; the check box operation is not
    // kept in that place.
    EXPECT_TRUE(sheets().context().othSel.isEmpty());

    observer.performed.clear();
    const Shown disconnect = openAndPress(
        [] {
            sheets().sheetDisconnectOrCancelOptionChanged("_startConnection", "_dropRequest", "_warnRoamingChanged",
                                                          "Would you like to disconnect before?",
                                                          "Disconnect_Before_Close_Main_Win_Info");
        },
        "Yes");
    // Here the first operation goes with the first button, unlike in the roaming sheet.
    EXPECT_EQ(QStringList({"Yes", "No"}), disconnect.buttons);
    // The box was left alone, so there is no "warn" entry.
    EXPECT_EQ(QStringList({"_startConnection"}), observer.performed);
}

TEST_F(VTSKLSheetsManagerTest, AnUnknownKindOpensNothingAndAnUnknownCodeIsLogged) {
    // Neither 2 nor 9 is a kind that opens a sheet, even with a valid operation name.
    sheets().beginSheet(2, "_sklTerminate", {}, {});
    sheets().beginSheet(9, "_sklTerminate", {}, {});
    EXPECT_TRUE(script.sheets().isEmpty());
    // Created before the call, so that the warning is caught.
    appkittest::WarningLog log;
    // Called directly with a return code that matches no button: it performs nothing and only logs
    // the warning.
    sheets().sheetDidEnd(nullptr, 2, nullptr);
    EXPECT_TRUE(observer.performed.isEmpty());
    EXPECT_TRUE(log.lines().contains("Unsupported alert return code"));
}

}  // namespace

#include "VTSKLSheetsManagerTest.moc"
