// The preferences window over the real preferences file in a temporary home.
#include "GuiTestApp.h"
#include "PrivateSessionBus.h"
#include "StandardFolders.h"
#include "TestHost.h"
#include "VTLimitedNumStrFormatter.h"
#include "VTPreferencesStorage.h"
#include "VTSKLPreferencesCtrl.h"
#include "VTSKLPreferencesManager.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The preferences window is driven through its widgets, and the checks read what its OK button
// writes to the preferences file. Before each test the old file is removed, the manager is given a
// host and told to load its values, and only then is a new window built and filled. A test changes
// fields, presses OK and compares the plist as text, or loads a second window from the stored
// values. The manager is a single shared instance and the home folder is static, so both live on
// from test to test. A second fixture checks the toolbar pictures.
class VTSKLPreferencesTest : public appkittest::GuiTest {
  protected:
    static void SetUpTestSuite() {
        // GoogleTest makes a new fixture object for each test, so what the suite shares has to be
        // static.
        home = new QTemporaryDir;
        // The storage fixes its file on first load: one home for the whole suite.
        setenv("XDG_CONFIG_HOME", home->path().toUtf8().constData(), 1);
    }
    static void TearDownTestSuite() {
        delete home;
        unsetenv("XDG_CONFIG_HOME");
    }
    // Each case on a session bus of its own: the change its OK posts reaches no other test, and what
    // it hears there is its own.
    void SetUp() override {
        // If the bus does not start, this ends the set-up and GoogleTest skips the test body.
        ASSERT_TRUE(bus.startAsSessionBus());
        GuiTest::SetUp();
        // The file has to go before loadValues(), or the values saved by the previous test would
        // be read back. The call without a window loads the values, the later one fills the window
        // with them.
        QFile::remove(prefsFile());
        manager().setHost(&host);
        manager().loadValues();
        ctrl = new VTSKLPreferencesCtrl;
        // Builds the toolbar, so it comes before anything that looks up toolbar items.
        ctrl->awakeFromNib();
        manager().loadValues(ctrl);
    }
    static VTSKLPreferencesManager& manager() { return VTSKLPreferencesManager::getInstance(); }
    static QString prefsFile() { return home->path() + "/veltrane.skerrylink.plist"; }
    // The file as plistutil reads it.
    static QString fileAsXml() {
        QProcess plistutil;
        plistutil.start("plistutil", {"-i", prefsFile(), "-f", "xml", "-o", "-"});
        if (!plistutil.waitForFinished(10000)) return {};
        // Tabs and line breaks are removed so that a value follows its key directly and entry()
        // can match both as one string.
        return QString::fromUtf8(plistutil.readAllStandardOutput()).remove('\t').remove('\n');
    }
    // For example, ConnectionTimeLimit with <integer>45</integer> gives
    // "<key>ConnectionTimeLimit</key><integer>45</integer>". Matching the pair ties the value to
    // its key, where a search for the value alone could hit another entry.
    static QString entry(const char* key, const QString& value) {
        return QStringLiteral("<key>%1</key>%2").arg(QLatin1String(key), value);
    }
    // Sends real key presses, so the checks that run while a user types run here too, which
    // setText() would not show. The field has to be a line edit or an editable combo box.
    static void type(QWidget* field, const QString& text) {
        auto* line = qobject_cast<QLineEdit*>(field);
        if (auto* box = qobject_cast<QComboBox*>(field)) line = box->lineEdit();
        // With the old text selected, the first key replaces it.
        line->selectAll();
        // Typing an empty string would send no key at all, so Backspace deletes the selection
        // instead.
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Backspace);
        else
            QTest::keyClicks(line, text);
    }

    static QTemporaryDir* home;
    PrivateSessionBus bus;
    surfacetest::TestHost host;
    VTSKLPreferencesCtrl* ctrl = nullptr;
};
QTemporaryDir* VTSKLPreferencesTest::home = nullptr;

TEST_F(VTSKLPreferencesTest, EveryKeyRoundTripsThroughThePreferencesFile) {
    VTSKLPreferencesCtrl& c = *ctrl;
    // Flipping the boxes makes sure that the file holds changed values and not just the ones
    // loaded at the start.
    for (QCheckBox* box : c.findChildren<QCheckBox*>()) box->setChecked(!box->isChecked());
    c.idleTime->setEditText("17");
    c.limitTime->setEditText("95");
    c.limitBytes->setText("123456");
    c.promptTime->setEditText("45");
    // The slider's 40 is stored as the fraction 0.4, which the plist prints with 17 digits as
    // 0.40000000000000002.
    c.alphaSlider->setValue(40);
    c.inactiveTimeoutSecs->setText("12");
    c.otherPeriod->click();
    c.numberOfDays->setEditText("9");
    c.atomOfPeriod->setCurrentIndex(2);
    c.resetDate->setText("03.04.2025");
    // Unticking first makes the click end in the ticked state, whatever it was before. The click
    // matters because setChecked() does not emit clicked().
    c.enableAutomaticChecksButton->setChecked(false);
    c.enableAutomaticChecksButton->click();
    c.checkIntervalTypeOtherButton->click();
    // The field counts days but the file holds seconds: 7 * 86400 = 604800.
    c.checkIntervalOtherTextField->setText("7");
    const auto flag = [](QCheckBox* box) { return box->isChecked() ? QString("<true/>") : QString("<false/>"); };
    c.okButton->click();

    // The file is read only after OK, since that is what writes it.
    const QString xml = fileAsXml();
    // clang-format off
    const std::pair<const char*, QString> expected[] = {
        {"AppStartsWhenPCCardIsInserted", flag(c.whenPCCardInserted)},
        {"AppStartsWhenPCCardInAndSystemAwakes", flag(c.whenPCCardInAndSystemAwake)},
        {"ShowMainWinWhenAppStarts", flag(c.showMainWinWhenAppStarts)},
        {"WarnWhenClosingMainWin", flag(c.warnWhenClosingMainWin)},
        {"WarnWhenConnectingInRoaming", flag(c.warnWhenConnAndRoaming)},
        {"DropConnectionOnIdle", flag(c.flagOnIdleAfter)},
        {"DropConnOnTimeLimit", flag(c.flagDropConnAfter)},
        {"DropConnOnBytesLimit", flag(c.flagBytesLimit)},
        {"PromptConnection", flag(c.promptToMaintainConn)},
        {"AutomaticalyConnect", flag(c.connectAutomaticaly)},
        {"ShowMainWindowAlwaysOnTop", flag(c.showSKLWindowOnTop)},
        {"MakeMainWindowTransparentIfInactive", flag(c.makeSKLWindowTransparent)},
        {"ShowSKLStatusInMenuBar", flag(c.showSKLStatusInMenuBar)},
        {"ConnectionIdleTime", "<integer>17</integer>"},
        {"ConnectionTimeLimit", "<integer>95</integer>"},
        {"ConnectionBytesLimit", "<integer>123456</integer>"},
        {"PromptConnectionPeriod", "<integer>45</integer>"},
        {"AlphaValueForMainWindow", "<real>0.40000000000000002</real>"},
        {"InactiveTimeOutSeconds", "<integer>12</integer>"},
        {"TypeOfPeriod", "<integer>2</integer>"},
        {"NumberOfDays", "<integer>9</integer>"},
        {"AtomOfPeriod", "<integer>2</integer>"},
        {"StartOrResetDate", "<string>03.04.2025</string>"},
        {"SUEnableAutomaticChecks", "<true/>"},
        {"SUScheduledCheckIntervalType", "<integer>2</integer>"},
        {"SUScheduledCheckInterval", "<integer>604800</integer>"},
    };
    // clang-format on
    for (const auto& [key, value] : expected)
        EXPECT_TRUE(xml.contains(entry(key, value))) << key << ": " << xml.toStdString();

    // A second window filled from the stored values shows that reading undoes writing. Its boxes
    // are matched to those of the first window by object name.
    auto* again = new VTSKLPreferencesCtrl;
    again->awakeFromNib();
    manager().loadValues(again);
    for (QCheckBox* box : c.findChildren<QCheckBox*>())
        EXPECT_EQ(box->isChecked(), again->findChild<QCheckBox*>(box->objectName())->isChecked())
            << box->objectName().toStdString();
    EXPECT_EQ("17", again->idleTime->currentText());
    EXPECT_EQ("123456", again->limitBytes->text());
    EXPECT_EQ(40, again->alphaSlider->value());
    EXPECT_TRUE(again->otherPeriod->isChecked());
    // With the custom period chosen, the day of the month has no use and is disabled.
    EXPECT_FALSE(again->dayOfMonth->isEnabled());
    EXPECT_EQ(2, again->atomOfPeriod->currentIndex());
    EXPECT_TRUE(again->checkIntervalTypeOtherButton->isChecked());
    // The stored 604800 seconds come back as 7 days.
    EXPECT_EQ("7", again->checkIntervalOtherTextField->text());
}

TEST_F(VTSKLPreferencesTest, ACustomPeriodWithoutADateStoresTodayAndAnEmptyOtherIntervalIsZero) {
    ctrl->otherPeriod->click();
    // An empty date is not stored as empty: OK puts in the current day, written like 03.04.2025.
    ctrl->resetDate->clear();
    ctrl->enableAutomaticChecksButton->setChecked(false);
    ctrl->enableAutomaticChecksButton->click();
    ctrl->checkIntervalTypeOtherButton->click();
    // An empty interval is stored as 0 and does not keep an earlier number.
    ctrl->checkIntervalOtherTextField->clear();
    ctrl->okButton->click();
    const QString xml = fileAsXml();
    EXPECT_TRUE(xml.contains(
        entry("StartOrResetDate", "<string>" + QDate::currentDate().toString("dd.MM.yyyy") + "</string>")));
    EXPECT_TRUE(xml.contains(entry("SUScheduledCheckInterval", "<integer>0</integer>"))) << xml.toStdString();
}

TEST_F(VTSKLPreferencesTest, NumbersTypedIntoLimitFieldsGoBackToTheLastValidValue) {
    ctrl->flagOnIdleAfter->click();
    type(ctrl->idleTime, "15");
    EXPECT_EQ("15", ctrl->idleTime->currentText());
    // Typed key by key: each text is checked as it grows.
    // clang-format off
    const std::pair<const char*, const char*> typed[] = {{"0", "15"}, {"", "15"}, {"5a", "5"}, {"15", "15"}};
    // clang-format on
    for (const auto& [text, shown] : typed) {
        // Each row starts from the text the last one left. "0" and the empty text are refused and
        // 15 returns; of "5a" the 5 is accepted and becomes the value the "a" falls back to; "15"
        // passes by way of "1".
        type(ctrl->idleTime, text);
        EXPECT_EQ(shown, ctrl->idleTime->currentText()) << text;
    }
    // clang-format off
    const std::pair<const char*, bool> texts[] = {{" 30 ", true}, {"-3", false}, {"1 2", false}, {"0", false}, {"x", false}};
    // clang-format on
    for (const auto& [text, ok] : texts) {
        // " 30 " is accepted with its spaces and becomes the last valid text, so each refused row
        // after it puts exactly that text back. The accepted row therefore has to come first.
        EXPECT_EQ(ok, manager().validatePreferenceValue(text, ctrl->inactiveTimeoutSecs)) << text;
        if (!ok) EXPECT_EQ(" 30 ", ctrl->inactiveTimeoutSecs->text()) << text;
    }
    EXPECT_TRUE(manager().validatePreferenceValue("anything", ctrl->resetDate)) << "a field without a validator";
}

TEST_F(VTSKLPreferencesTest, TheLimitsShowTheirUnitsTakeTypedNumbersAsTheyStandAndRefuseATickedLimitWithoutOne) {
    // Shown, the window reads the stored values once it is active.
    ctrl->show();
    // Lets the activation arrive before the fields are used.
    QCoreApplication::processEvents();
    // The rows are compared by position, so their pane has to be the one shown.
    manager().switchToView(ctrl->advancedView);
    // Each number's unit stands on its row, right of its field.
    const std::pair<QWidget*, const char*> rows[] = {{ctrl->idleTime, "minutes"},
                                                     {ctrl->limitTime, "minutes"},
                                                     {ctrl->limitBytes, "MB"},
                                                     {ctrl->promptTime, "minutes"}};
    for (const auto& [field, unit] : rows) {
        const QLabel* label = nullptr;
        // A label is on the field's row if the field's vertical centre lies within the label's
        // height, and it has to start at or beyond the field's right edge. If several match, the
        // last one found is used.
        for (const QLabel* candidate : ctrl->advancedView->findChildren<QLabel*>())
            if (candidate->geometry().top() <= field->geometry().center().y() &&
                candidate->geometry().bottom() >= field->geometry().center().y() &&
                candidate->x() >= field->geometry().right())
                label = candidate;
        ASSERT_NE(label, nullptr) << field->objectName().toStdString();
        EXPECT_EQ(label->text(), QLatin1String(unit)) << field->objectName().toStdString();
    }

    // "1" stays "1" although "120" is among the choices.
    ctrl->flagDropConnAfter->click();
    // An editable combo box completes typed text by default, which would turn "1" into "120".
    type(ctrl->limitTime, "1");
    EXPECT_EQ("1", ctrl->limitTime->currentText());

    // The time limit stored is 0: ticked, it is refused with a word until it has a number.
    ctrl->limitTime->setEditText("0");
    // Two clicks untick the box and tick it again, so the tick is made while the field already
    // holds 0.
    ctrl->flagDropConnAfter->click();
    ctrl->flagDropConnAfter->click();
    ASSERT_TRUE(ctrl->flagDropConnAfter->isChecked());
    EXPECT_TRUE(ctrl->limitNote->isVisible());
    EXPECT_EQ(ctrl->limitNote->text(), "A limit needs a number of 1 or more.");
    // What the user reads, kept for a look.
    const QString shots = QStringLiteral(SKL_BINARY_DIR "/Testing/screenshots/VTSKLPreferences");
    QDir().mkpath(shots);
    ctrl->grab().save(shots + "/limits.png");
    // OK is refused: the window stays, the focus goes to the field at issue and nothing is
    // written.
    ctrl->okButton->click();
    EXPECT_TRUE(ctrl->isVisible()) << "the window stays open";
    // The focus may be reported by the combo box or by the line edit inside it.
    EXPECT_TRUE(ctrl->limitTime->hasFocus() || ctrl->limitTime->lineEdit()->hasFocus());
    // The file was removed in SetUp(), so its mere existence would show that something was
    // written.
    EXPECT_FALSE(QFile::exists(prefsFile())) << fileAsXml().toStdString();
    // A valid number takes the note away without another click on the box.
    type(ctrl->limitTime, "45");
    EXPECT_FALSE(ctrl->limitNote->isVisible());
    ctrl->okButton->click();
    EXPECT_FALSE(ctrl->isVisible());
    EXPECT_TRUE(fileAsXml().contains(entry("ConnectionTimeLimit", "<integer>45</integer>")))
        << fileAsXml().toStdString();
    EXPECT_TRUE(fileAsXml().contains(entry("DropConnOnTimeLimit", "<true/>"))) << fileAsXml().toStdString();

    // Unticked, a limit of 0 is no limit and needs no word.
    ctrl->show();
    QCoreApplication::processEvents();
    // The box was stored ticked, so this click unticks it.
    ctrl->flagDropConnAfter->click();
    ctrl->limitTime->setEditText("0");
    ctrl->okButton->click();
    EXPECT_FALSE(ctrl->isVisible());
}

// The limit comes from the formatter, which checks the text key by key. Its isInteger() is looser
// than the check on the limit fields: the empty text, a minus sign and the inner space of "12 34"
// all pass, but a lone "-" does not.
TEST_F(VTSKLPreferencesTest, TheOtherDaysFieldTakesAtMostThreeDigits) {
    ctrl->enableAutomaticChecksButton->setChecked(true);
    // Ticked first and then clicked twice, the box ends ticked with its click handling run in both
    // directions, which leaves the interval controls enabled.
    ctrl->enableAutomaticChecksButton->click();
    ctrl->enableAutomaticChecksButton->click();
    ctrl->checkIntervalTypeOtherButton->click();
    ASSERT_TRUE(ctrl->checkIntervalOtherTextField->isEnabled());
    // "100" still fits, and the fourth digit is refused.
    type(ctrl->checkIntervalOtherTextField, "1000");
    EXPECT_EQ("100", ctrl->checkIntervalOtherTextField->text());
    // "4" is accepted, then "4x" is refused and the field goes back to "4".
    type(ctrl->checkIntervalOtherTextField, "4x");
    EXPECT_EQ("4", ctrl->checkIntervalOtherTextField->text());
    // clang-format off
    const std::pair<const char*, bool> integers[] = {{"", true}, {"-5", true}, {"12 34", true}, {" 7 ", true}, {"5a", false}, {"-", false}};
    // clang-format on
    for (const auto& [text, ok] : integers) EXPECT_EQ(ok, VTLimitedNumStrFormatter::isInteger(text)) << text;
    // Whole numbers become 64-bit integers, while other text is handed back unchanged as a string.
    EXPECT_EQ(QVariant(qlonglong(42)), VTLimitedNumStrFormatter::getObjectValue("42"));
    EXPECT_EQ(QVariant(QString("4x")), VTLimitedNumStrFormatter::getObjectValue("4x"));
    EXPECT_EQ("12", VTLimitedNumStrFormatter::stringForObjectValue(12));
}

TEST_F(VTSKLPreferencesTest, ResetThenCancelKeepsTheStoredValuesAndResetThenOkStoresTheDefaults) {
    ctrl->limitBytes->setText("777");
    ctrl->okButton->click();
    ASSERT_TRUE(fileAsXml().contains(entry("ConnectionBytesLimit", "<integer>777</integer>")));

    // OK ended the first window, so a new one is filled from the stored 777.
    ctrl = new VTSKLPreferencesCtrl;
    ctrl->awakeFromNib();
    manager().loadValues(ctrl);
    ctrl->resetButton->click();
    const QString defaultBytes = ctrl->limitBytes->text();
    // If the default were 777 as well, the checks below could not tell a reset from a kept value.
    EXPECT_NE("777", defaultBytes);
    // Reset changes only what the window shows. After Cancel both the storage in memory and the
    // file still hold 777.
    ctrl->cancelButton->click();
    EXPECT_EQ("777",
              QString::number(
                  VTSKLPreferencesStorage::getInstance().getValueForPreference("ConnectionBytesLimit")->intValue()));
    EXPECT_TRUE(fileAsXml().contains(entry("ConnectionBytesLimit", "<integer>777</integer>")));

    ctrl = new VTSKLPreferencesCtrl;
    ctrl->awakeFromNib();
    manager().loadValues(ctrl);
    ctrl->resetButton->click();
    // OK after the same reset writes the default, which was read from the window earlier.
    ctrl->okButton->click();
    EXPECT_TRUE(fileAsXml().contains(entry("ConnectionBytesLimit", "<integer>" + defaultBytes + "</integer>")));
}

TEST_F(VTSKLPreferencesTest, OkPostsTheChangeOnTheSessionBus) {
    QProcess monitor;
    monitor.start("dbus-monitor", {"--session", "interface='veltrane.DistributedNotificationCenter'"});
    // The first output shows that the monitor is running. Without this wait, OK could post its
    // signal before anyone listens.
    ASSERT_TRUE(monitor.waitForReadyRead(10000)) << "the monitor is listening";
    ctrl->okButton->click();
    QByteArray seen;
    // Waits at most 100 times 100 ms, about ten seconds, and stops as soon as the text has
    // arrived.
    for (int i = 0; i < 100 && !seen.contains("skerrylink_prefs"); ++i)
        if (monitor.waitForReadyRead(100)) seen += monitor.readAll();
    monitor.kill();
    // Lets the killed process end before its QProcess is destroyed.
    monitor.waitForFinished();
    EXPECT_TRUE(seen.contains("string \"VTSKLPrefsChangedNotification\"")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("string \"skerrylink_prefs\""));
}

TEST_F(VTSKLPreferencesTest, TheUpdatePaneSaysWhenNoUpdateSourceIsConfigured) {
    for (const bool configured : {true, false}) {
        host.updateSource = configured;
        // The host is asked again at each load, so the note has to appear and disappear in the
        // same window.
        manager().loadValues(ctrl);
        // The window is not shown here, so isVisible() would be false in both cases; isVisibleTo()
        // tells whether the note itself is hidden within its pane.
        EXPECT_EQ(!configured, ctrl->updateSourceNote->isVisibleTo(ctrl->updateView)) << configured;
    }
    EXPECT_EQ("No update source is configured.", ctrl->updateSourceNote->text());
}

TEST_F(VTSKLPreferencesTest, WithoutTheUpdateFeatureThereIsNoUpdatePaneAndNoUpdateKey) {
    EXPECT_NE(nullptr, manager().toolbarItem("Update"));
    // Switched off before the new window is built, because the toolbar is put together in
    // awakeFromNib().
    host.updateFeature = false;
    ctrl = new VTSKLPreferencesCtrl;
    ctrl->awakeFromNib();
    manager().loadValues(ctrl);
    EXPECT_EQ(nullptr, manager().toolbarItem("Update"));
    QStringList shown;
    for (QAction* item : ctrl->findChild<QToolBar*>("SKLPreferencesToolbar")->actions())
        shown.append(item->objectName());
    EXPECT_EQ(QStringList({"General", "Periods", "Advanced"}), shown);
    // Without the feature, OK leaves both update keys out of the file and does not write defaults
    // for them.
    ctrl->okButton->click();
    EXPECT_FALSE(fileAsXml().contains("SUScheduledCheckInterval"));
    EXPECT_FALSE(fileAsXml().contains("SUEnableAutomaticChecks"));
}

// The toolbar shows the application's own pictures, read from its bundle (the general one is a TIFF).
class VTSKLPreferencesToolbarTest : public appkittest::GuiTest {
  protected:
    static void SetUpTestSuite() {
        // Registered before a window is built, since the pictures are looked up in this bundle.
        fnd::Bundle::registerBundle("veltrane.skerrylink", SKL_APP_RESOURCES);
        home = new QTemporaryDir;
        setenv("XDG_CONFIG_HOME", home->path().toUtf8().constData(), 1);
    }
    static void TearDownTestSuite() {
        delete home;
        unsetenv("XDG_CONFIG_HOME");
    }
    static QTemporaryDir* home;
};
QTemporaryDir* VTSKLPreferencesToolbarTest::home = nullptr;

TEST_F(VTSKLPreferencesToolbarTest, EveryItemHasItsPicture) {
    surfacetest::TestHost host;
    VTSKLPreferencesManager::getInstance().setHost(&host);
    auto* ctrl = new VTSKLPreferencesCtrl;
    ctrl->awakeFromNib();
    const auto items = ctrl->findChild<QToolBar*>("SKLPreferencesToolbar")->actions();
    // General, Periods, Advanced and Update: the test host has the update feature on unless told
    // otherwise.
    EXPECT_EQ(items.size(), 4);
    for (QAction* item : items) {
        EXPECT_FALSE(item->icon().isNull()) << item->objectName().toStdString();
        // value(0) gives an invalid size when the icon has none, so a picture that could not be
        // read fails the comparison and does not crash the test.
        EXPECT_EQ(item->icon().availableSizes().value(0), QSize(32, 32)) << item->objectName().toStdString();
    }
    // Deleted here, while the host local to this test still exists.
    delete ctrl;
}

}  // namespace
