// The choice between automatic, manual and custom settings on the real main window, with
// the real manual selection window over the shipped operator database answered by the
// scripted responder, and the INI file the choice is written to.
#include "../../ServiceCheck/tests/CheckFixture.h"
#include "CommitQueue.h"

#include "EingabeVPNWindow.h"
#include "IniFiles.h"
#include "ListBox.h"
#include "ManualNetworkSelectionWindow.h"
#include "NamedCases.h"
#include "PopupMenu.h"
#include "PushButton.h"
#include "TabPanel.h"

#include <QRegularExpression>

namespace {

using namedcases::PrintTo;

using namespace servicechecktest;

enum class Mode { Automatic, Manual, Custom };
// The four tick actions go through the check boxes, PopupRow through the settings popup, and
// Automatic calls the window's method directly.
enum class Action { TickManual, UntickManual, TickCustom, UntickCustom, PopupRow, Automatic };
// None still installs a handler: a window that opens against expectation is counted and cancelled,
// so the case fails on the count.
enum class Answer { None, Telekom, Custom, Cancel };

// The text must match exactly and the first match wins; -1 means that no row has it.
int rowOf(const rb::ListBox& list, const QString& text) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == text) return i;
    return -1;
}

class SettingsChoiceTest : public CheckFixture {
  protected:
    void SetUp() override {
        CheckFixture::SetUp();
        Fenster6::Get().setProperty("CheckBoxVPN_initialized", true);
        G::Sichernsettings = 1;
        // The roaming view's settings popup: the settings name and the action row.
        control<rb::CheckBox>("CheckBoxRoamingPref").SetValue(false);
        Fenster6::Get().setRoamingGUIElements_Visible(true);
    }

    // The manual selection window's answer: Telekom's first record, custom settings or cancel.
    void answer(Answer a) {
        // The count is raised inside the handler, so it tells how often a window was really shown,
        // whatever the answer.
        responder.OnModal([this, a](rb::Window& w) {
            ++windows;
            auto& selection = static_cast<ManualNetworkSelectionWindow&>(w);
            if (a == Answer::Telekom) {
                // The order matters: the operator row is looked up only after the country is
                // chosen, and the record only after the operator, because each list depends on the
                // choice before it.
                selection.countryListBox->SetListIndex(
                    rowOf(*selection.countryListBox, QStringLiteral("Federal Republic of Germany")));
                selection.networkOperatorsListBox->SetListIndex(
                    rowOf(*selection.networkOperatorsListBox, QStringLiteral("T-Mobile(Telekom)")));
                selection.configsListBox->SetListIndex(0);
                selection.OKPushButton->Push();
            } else if (a == Answer::Custom) {
                selection.UseCustomSettingsPushButton->Push();
            } else {
                selection.CancelPushButton->Push();
            }
        });
    }
    // Brings the window into the starting mode of a case. Automatic needs no step, since the
    // fixture already starts there.
    void reach(Mode mode) {
        Fenster6& window = Fenster6::Get();
        if (mode == Mode::Manual) {
            answer(Answer::Telekom);
            control<rb::CheckBox>("CheckBoxOPS_Manually").SetValue(true);
        } else if (mode == Mode::Custom) {
            // The property is off while the box is ticked, and the action is then called directly,
            // so that the custom mode is entered by this one call and not by the tick.
            window.setProperty("CheckBoxVPNIsActivated", false);
            control<rb::CheckBox>("CheckBoxVPN").SetValue(true);
            window.setProperty("CheckBoxVPNIsActivated", true);
            window.customNetworkSelectionAction(true);
        }
        // Windows opened on the way to the starting mode must not count towards the action under
        // test.
        windows = 0;
    }
    void act(Action action) {
        Fenster6& window = Fenster6::Get();
        switch (action) {
        case Action::TickManual: control<rb::CheckBox>("CheckBoxOPS_Manually").SetValue(true); break;
        case Action::UntickManual: control<rb::CheckBox>("CheckBoxOPS_Manually").SetValue(false); break;
        case Action::TickCustom: control<rb::CheckBox>("CheckBoxVPN").SetValue(true); break;
        case Action::UntickCustom: control<rb::CheckBox>("CheckBoxVPN").SetValue(false); break;
        // Row 0 holds the settings name, so index 1 is the action row.
        case Action::PopupRow: control<rb::PopupMenu>("PopupMenuConnectionSettingsData").SetListIndex(1); break;
        case Action::Automatic: window.setAutomaticallySelection(); break;
        }
    }
    // Queued writes are finished first, so that the file is read in its latest state. A file that
    // cannot be opened gives an empty list, and iniHas() then finds nothing.
    QList<QByteArray> ini() const {
        rb::CommitQueue::Finish();
        QFile f(specific() + QStringLiteral("/HSCSD Info.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>{};
    }
    // Compares only the start of a line, so "OPS_ID=1,26201," matches whatever the rest of the
    // operator record contains.
    bool iniHas(const char* prefix) const {
        for (const QByteArray& line : ini())
            if (line.startsWith(prefix)) return true;
        return false;
    }

    int windows = 0;
};

// clang-format off
struct Case {
    const char* name;
    Mode from;
    Action action;
    // The value of G::COPS during the action only; the starting mode is reached with it true.
    bool cops;
    Answer answer;
    // The number of selection windows the action itself must open.
    int windows;
    bool manualTicked, manualUsable, customTicked;
    bool opsManually;
    const char* info;
    bool custom;
    // Null skips the check of the settings file, and nothing is written for it then.
    const char* iniLine;
    bool rowOffersManual;
};
// COPS decides what leaving a mode means. Unticking custom with it opens no window and ends in
// automatic; without it the manual window opens once, and the chosen record gives info "1" and the
// line OPS_ID=1,26201. The flag alone does not decide the line written: automatic without COPS
// leaves OPS_Manually true with info "0", and the file gets OPS_Manually=0.
const Case kCases[] = {
    {"automatic, manual choice",      Mode::Automatic, Action::TickManual,   true,  Answer::Telekom, 1, true,  true,  false, true,  "1", false, "OPS_ID=1,26201,", false},
    {"automatic, manual cancelled",   Mode::Automatic, Action::TickManual,   true,  Answer::Cancel,  1, false, true,  false, false, "0", false, "OPS_Manually=0", true},
    {"automatic, custom chosen",      Mode::Automatic, Action::TickManual,   true,  Answer::Custom,  1, false, false, true,  false, "0", true,  nullptr, true},
    {"manual, unticked",              Mode::Manual,    Action::UntickManual, true,  Answer::None,    0, false, true,  false, false, "0", false, "OPS_Manually=0", true},
    {"automatic without COPS",        Mode::Automatic, Action::Automatic,    false, Answer::None,    0, false, true,  false, true,  "0", false, "OPS_Manually=0", true},
    {"custom, unticked",              Mode::Custom,    Action::UntickCustom, true,  Answer::None,    0, false, true,  false, false, "0", false, "OPS_Manually=0", true},
    {"custom, unticked, no COPS",     Mode::Custom,    Action::UntickCustom, false, Answer::Telekom, 1, true,  true,  false, true,  "1", false, "OPS_ID=1,26201,", false},
    {"automatic, action row, manual", Mode::Automatic, Action::PopupRow,     true,  Answer::Telekom, 1, true,  true,  false, true,  "1", false, "OPS_ID=1,26201,", false},
    {"manual, unticked, no COPS",     Mode::Manual,    Action::UntickManual, false, Answer::None,    0, false, true,  false, true,  "1", false, "OPS_ID=1,26201,", false},
    {"custom, action row, manual",    Mode::Custom,    Action::PopupRow,     true,  Answer::Telekom, 1, true,  true,  false, true,  "1", false, "OPS_ID=1,26201,", false},
    {"automatic, custom ticked",      Mode::Automatic, Action::TickCustom,   true,  Answer::None,    0, false, false, true,  false, "0", true,  nullptr, true},
};
// clang-format on

class SettingsTransitionTest : public SettingsChoiceTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SettingsTransitionTest, GivesTheModesBoxesFlagsAndSettingsLines) {
    const Case& c = GetParam();
    // Every starting mode is reached under the same condition; the value of the case is set only
    // afterwards.
    G::COPS = true;
    reach(c.from);
    G::COPS = c.cops;
    // Set after reach(), which installs an answer of its own for the manual mode.
    answer(c.answer);
    act(c.action);
    EXPECT_EQ(windows, c.windows);
    EXPECT_EQ(control<rb::CheckBox>("CheckBoxOPS_Manually").Value(), c.manualTicked);
    EXPECT_EQ(control<rb::CheckBox>("CheckBoxOPS_Manually").Enabled(), c.manualUsable);
    EXPECT_EQ(control<rb::CheckBox>("CheckBoxVPN").Value(), c.customTicked);
    EXPECT_EQ(control<rb::PushButton>("ButtonVPNEdit").Enabled(), c.custom);
    EXPECT_EQ(G::OPS_Manually, c.opsManually);
    EXPECT_EQ(G::OPS_Manually_Info, QString::fromLatin1(c.info));
    EXPECT_EQ(G::VPN, c.custom);
    EXPECT_EQ(GlobalDBProperties::customSettingsActive, c.custom);
    if (c.custom) {
        EXPECT_EQ(G::VPN_CID, QStringLiteral("1"));
        EXPECT_FALSE(G::VPN_Info.isEmpty());
    }
    if (c.iniLine) {
        // The settings are written here explicitly, because the check is on what the file would
        // hold, not on when the program saves it.
        IniFiles::Write_INI();
        EXPECT_TRUE(iniHas(c.iniLine)) << ini().join('\n').toStdString();
    }
    // The action row offers the mode that is not in force (a device without COPS keeps its
    // manual choice when the box is unticked).
    auto& popup = control<rb::PopupMenu>("PopupMenuConnectionSettingsData");
    // An assertion that stops the test, since the row index used below would make no sense for a
    // popup without its name and action rows.
    ASSERT_GE(popup.ListCount(), 2);
    const int last = popup.ListCount() - 1;
    // A true tag goes with the text that offers manual, 374, and a false one with 375. With manual
    // in force the tag is therefore false.
    EXPECT_EQ(popup.RowTag(last).toBool(), c.rowOffersManual);
    EXPECT_EQ(popup.List(last), text(c.rowOffersManual ? 374 : 375));
}

// Test names may hold only letters, digits and underscores, so everything but letters is removed:
// "custom, unticked, no COPS" becomes customuntickednoCOPS. Case names that differ only in other
// characters would collide.
INSTANTIATE_TEST_SUITE_P(Modes, SettingsTransitionTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.name);
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
    return name.toStdString();
});

TEST_F(SettingsChoiceTest, CustomRecordIsMadeOnceAndTheActionRowFlipsWithThePick) {
    Fenster6& window = Fenster6::Get();
    G::GDCONT_CID = QStringLiteral("3");
    window.customNetworkSelectionAction(true);
    const auto record = GlobalDBProperties::customSettingsConfig;
    const QString info = G::VPN_Info;
    ASSERT_TRUE(record);
    EXPECT_EQ(G::VPN_CID, QStringLiteral("3"));
    // The second call has to find the record and keep it: the same object and the same info text,
    // not an equal copy.
    window.customNetworkSelectionAction(true);
    EXPECT_EQ(GlobalDBProperties::customSettingsConfig, record);
    EXPECT_EQ(G::VPN_Info, info);

    // Showing networks in the popup at row 1 is no pick of the action row.
    window.customNetworkSelectionAction(false);
    control<rb::CheckBox>("CheckBoxRoamingPref").SetValue(true);
    window.setConnectionSettingsData_Text(QStringLiteral("Germany Vodafone"), 1, false);
    EXPECT_EQ(windows, 0);
    EXPECT_FALSE(control<rb::CheckBox>("CheckBoxOPS_Manually").Value());
    // An index beyond the rows appends.
    auto& popup = control<rb::PopupMenu>("PopupMenuConnectionSettingsData");
    const int rows = popup.ListCount();
    // With n rows the index asked for is n + 5, yet the text lands at index n and leaves no gap.
    window.setConnectionSettingsData_Text(QStringLiteral("beyond"), rows + 5, false);
    EXPECT_EQ(popup.ListCount(), rows + 1);
    EXPECT_EQ(popup.List(rows), QStringLiteral("beyond"));

    // The count stays the same, so the last row is replaced and not added to: "beyond" gives way
    // to text 375 with a false tag.
    window.updateConnectionSettingsPopupMenuState(false);
    EXPECT_EQ(popup.ListCount(), rows + 1);
    EXPECT_EQ(popup.List(popup.ListCount() - 1), text(375));
    EXPECT_FALSE(popup.RowTag(popup.ListCount() - 1).toBool());
    // Without rows there is no action row to change, and the update must not create one.
    popup.DeleteAllRows();
    window.updateConnectionSettingsPopupMenuState(true);
    EXPECT_EQ(popup.ListCount(), 0);
}

TEST_F(SettingsChoiceTest, ARestartRestoresTheModeFromTheSettingsFile) {
    for (const Mode mode : {Mode::Manual, Mode::Custom}) {
        G::COPS = true;
        G::Sprache = 2;
        reach(mode);
        IniFiles::Write_INI();
        // The next start: a new window, the choice known only to the settings file.
        rb::Window::DestroyAll();
        QApplication::processEvents();
        // Every trace of the choice in memory is wiped, so that a mode found below can only have
        // come from the file.
        G::OPS_Manually = false;
        G::OPS_Manually_Info.clear();
        G::OPS_ID_Info.clear();
        G::VPN = false;
        GlobalDBProperties::customSettingsActive = false;
        GlobalDBProperties::customSettingsConfig.reset();
        // The new window has to exist before the settings are read, because its boxes are expected
        // to show the mode that was read.
        Fenster6::Get();
        IniFiles::Read_INI();
        const bool manual = mode == Mode::Manual;
        EXPECT_EQ(control<rb::CheckBox>("CheckBoxOPS_Manually").Value(), manual);
        EXPECT_EQ(G::OPS_Manually, manual);
        // In manual mode the chosen record has to be back; in custom mode it must not appear, so a
        // mixed state fails as well.
        EXPECT_EQ(G::OPS_ID_Info.startsWith(QStringLiteral("1,26201,")), manual) << G::OPS_ID_Info.toStdString();
        EXPECT_EQ(control<rb::CheckBox>("CheckBoxVPN").Value(), !manual);
        EXPECT_EQ(G::VPN, !manual);
        EXPECT_EQ(GlobalDBProperties::customSettingsActive, !manual);
        EXPECT_EQ(bool(GlobalDBProperties::customSettingsConfig), !manual);
        // Ticking the box while restoring must not ask the user again.
        EXPECT_EQ(windows, 0);
        // The second mode gets a fresh fixture within the same test. The database is removed in
        // between, so that nothing from the first mode carries over, and the closing SetUp() pairs
        // with the TearDown() that the framework calls at the end.
        TearDown();
        QFile::remove(specific() + QStringLiteral("/sklDB.db"));
        SetUp();
    }
}

}  // namespace
