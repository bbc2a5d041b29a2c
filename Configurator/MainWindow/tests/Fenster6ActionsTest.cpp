/*
 * Clicks the main window's controls and checks what the actions leave in the globals, the running
 * command group, the preferences and the neighbouring controls. Calls that would leave the window
 * are caught by lambdas: handlers for command groups 3 and 7, the two function hooks on Fenster6,
 * and the modal responder. Setting a value or pushing a button runs the action before the call
 * returns, so each check can follow directly. Tests that loop over cases destroy all windows at
 * the end of a round, so that the next lookup starts from a freshly made window.
 */
#include "Communication.h"
#include "EditField.h"
#include "Eingabe.h"
#include "MainWindowFixture.h"
#include "Picture.h"
#include "Preferences.h"
#include "appPreferences.h"
#include "klPhone.h"

#include <QSet>

namespace G = GlobalsAndUtils;

namespace {

// The buttons the pass switches both ways (the others it only ever switches off).
constexpr int kSpeedButtons[] = {17, 18, 19};

// The main window's actions on the real window, with the legacy engine's groups answered
// by recording handlers.
class Fenster6ActionsTest : public MainWindowFixture {
  protected:
    // The handlers and hooks capture locals of a test body by reference, and those are gone by
    // now, so they are dropped before the base class tears down the rest. A test that registers a
    // further group has to add its number here.
    void TearDown() override {
        for (int group : {3, 7}) Communication::registerGroup(group, {});
        Communication::reset();
        Fenster6::protocolList = nullptr;
        Fenster6::roamingPreferenceCheck = nullptr;
        MainWindowFixture::TearDown();
    }

    // Collects the indices whose button satisfies the predicate. Only 17, 18 and 19 are asked, so
    // members 0, 5 and 6 of the same control array never turn up in a result.
    template <class State>
    static QSet<int> buttons(State state) {
        QSet<int> result;
        for (int i : kSpeedButtons)
            if (state(control<rb::RadioButton>("ButtonUebertragungsart1", i))) result.insert(i);
        return result;
    }
    static QSet<int> shown() {
        return buttons([](const rb::RadioButton& b) { return b.Visible(); });
    }
    static QSet<int> usable() {
        return buttons([](const rb::RadioButton& b) { return b.Enabled(); });
    }
};

TEST_F(Fenster6ActionsTest, SpeedButtonSwitchesTheModemUnlessAChangeRuns) {
    const struct {
        // The command group set before the click, 0 for none. Group 5 does not hold the click back
        // and is replaced by 3; only group 3, the change itself, suppresses a new dispatch.
        int runningGroup;
        // Preset 6606 narrows the buttons shown to 17, even though 18 was the one pressed; 6605
        // leaves all three on view here.
        int32_t preset;
        int pressed;
        int dispatches;
        QSet<int> shownDuringChange;
    } cases[] = {
        {0, 0, 18, 1, {17, 18, 19}},
        {5, 6605, 18, 1, {17, 18, 19}},
        {0, 6606, 18, 1, {17}},
        {0, 0, 19, 1, {17, 18, 19}},
        // A change that runs already only learns the new mode.
        {3, 0, 18, 0, {}},
    };
    for (const auto& c : cases) {
        App::appPreferences = std::make_shared<appPreferences>();
        App::appPreferences->SetPresetEdition(c.preset);
        // Entry 20 is what offers button 19, so this list offers all three speed buttons.
        G::index_list = QStringLiteral("0;5;6;17;18;20;");
        // No row presses 17, so finding 17 in the store afterwards proves that the old mode was
        // saved before the new one replaced it.
        G::UebertragungsparameterIndex = 17;
        // The reply and the repeat count start out filled so that clearing them is visible. In the
        // last row the count must still be 4, because the click starts nothing.
        G::Response = QStringLiteral("SERIALDATA");
        G::REPEAT = 4;
        control<rb::StaticText>("Blindlabel").SetText(QStringLiteral("x"));
        Communication::SetBefehl(c.runningGroup, QStringLiteral("test"));
        int dispatches = 0;
        QSet<int> shownThen, usableThen;
        // The checks sit inside the handler because they concern the moment of dispatch: step 1,
        // reply and repeat count cleared, arrows turning. The button sets are copied out to be
        // compared with the row later.
        Communication::registerGroup(3, [&] {
            ++dispatches;
            EXPECT_EQ(Communication::GetBefehlStep(), 1);
            EXPECT_EQ(G::Response, QString());
            EXPECT_EQ(G::REPEAT, 0);
            EXPECT_TRUE(control<rb::ChasingArrows>("ChasingArrows1", 1).Visible());
            shownThen = shown();
            usableThen = usable();
        });
        control<rb::RadioButton>("ButtonUebertragungsart1", c.pressed).SetValue(true);
        EXPECT_EQ(G::UebertragungsparameterIndex_Store, 17) << c.runningGroup;
        EXPECT_EQ(G::UebertragungsparameterIndex, c.pressed);
        EXPECT_EQ(G::EinstellungHSCSDUebertragungsart, c.pressed);
        EXPECT_EQ(control<rb::StaticText>("Blindlabel").Text(), QString());
        EXPECT_EQ(dispatches, c.dispatches) << c.runningGroup << " " << c.preset;
        // Holds for all rows: group 5 has given way to 3, and a running 3 stays.
        EXPECT_EQ(Communication::GetBefehl(), 3);
        if (c.dispatches) {
            EXPECT_EQ(shownThen, c.shownDuringChange) << c.preset;
            // Only the chosen mode's button stays usable while the change runs.
            EXPECT_EQ(usableThen, QSet<int>{c.pressed}) << c.preset << " " << c.pressed;
        } else {
            EXPECT_EQ(G::REPEAT, 4);
        }
        rb::Window::DestroyAll();
        Communication::reset();
    }
}

TEST_F(Fenster6ActionsTest, ExpertModeOffersTheMultiSlotModesAndOpensTheListAfterStartUp) {
    const struct {
        int32_t preset;
        // With 1 the protocol list must not open, while the buttons are still switched as usual.
        int32_t firstRun;
        // Here 6605 and 6606 both narrow the choice to 17, unlike a click on a speed button, where
        // only 6606 does.
        QSet<int> shown;
        int lists;
    } cases[] = {
        {0, 0, {17, 18, 19}, 1},
        {6605, 0, {17}, 1},
        {6606, 0, {17}, 1},
        {0, 1, {17, 18, 19}, 0},
    };
    for (const auto& c : cases) {
        App::appPreferences = std::make_shared<appPreferences>();
        App::appPreferences->SetPresetEdition(c.preset);
        G::index_list = QStringLiteral("0;3;5;6;17;18;20;");
        G::FirstRun = c.firstRun;
        int lists = 0;
        Fenster6::protocolList = [&lists] { ++lists; };
        auto& expert = control<rb::RadioButton>("ButtonExpertenModus");
        // The expert button starts enabled, so the later check shows that it stays usable while
        // all three speed buttons are switched off.
        expert.SetEnabled(true);
        expert.SetValue(true);
        EXPECT_EQ(shown(), c.shown) << c.preset << " " << c.firstRun;
        EXPECT_EQ(usable(), QSet<int>{}) << c.preset;
        EXPECT_TRUE(expert.Enabled());
        EXPECT_TRUE(control<rb::ChasingArrows>("ChasingArrows1", 1).Visible());
        EXPECT_EQ(lists, c.lists) << c.preset << " " << c.firstRun;
        rb::Window::DestroyAll();
    }
}

TEST_F(Fenster6ActionsTest, RoamingPreferenceIsAddedSetAndSavedOnEveryClick) {
    for (const char* box : {"CheckBoxRoamingPref", "CheckBoxPort_Manually"}) {
        // Pending writes are finished before the file is removed; a late one could bring the old
        // file back, and its text would then satisfy this round's checks.
        rb::CommitQueue::Finish();
        QFile::remove(specific() + QStringLiteral("/Tessaline.ini"));
        App::Preferences = std::make_shared<Preferences>();
        int checks = 0;
        Fenster6::roamingPreferenceCheck = [&checks] { ++checks; };
        control<rb::CheckBox>(box).SetValue(true);
        EXPECT_EQ(App::Preferences->getValue(QStringLiteral("ManualRoaming")), QStringLiteral("true")) << box;
        EXPECT_EQ(checks, 1) << box;
        EXPECT_TRUE(readSpecific(QStringLiteral("Tessaline.ini")).contains("true")) << box;
        control<rb::CheckBox>(box).SetValue(false);
        EXPECT_EQ(App::Preferences->getValue(QStringLiteral("ManualRoaming")), QStringLiteral("false")) << box;
        // The count stays at 1: ticking the box runs the roaming check, clearing it does not.
        EXPECT_EQ(checks, 1) << box;
        const QByteArray saved = readSpecific(QStringLiteral("Tessaline.ini"));
        EXPECT_TRUE(saved.contains("ManualRoaming")) << box;
        EXPECT_FALSE(saved.contains("true")) << box;
        // One entry after two clicks means that the second click changed the existing key instead
        // of adding another.
        EXPECT_EQ(App::Preferences->data.size(), 1) << box;
        rb::Window::DestroyAll();
    }
}

TEST_F(Fenster6ActionsTest, ReplyTimerStopsAndDispatchesATimeOut) {
    QStringList seen;
    Communication::registerGroup(7, [&seen] { seen << G::Response; });
    Communication::SetBefehl(7, QStringLiteral("test"));
    auto& timer = control<rb::TimerControl>("Timer1");
    timer.SetMode(rb::Timer::ModeSingle);
    // The action is called directly, so no real time has to pass. The handler of the current group
    // 7 sees TIMEOUT as the reply, exactly once.
    Fenster6::Get().Timer1_Action();
    EXPECT_EQ(timer.Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(seen, QStringList{QStringLiteral("TIMEOUT")});
}

TEST_F(Fenster6ActionsTest, GuardedBoxesDoNothingUntilTheirMarkAllowsIt) {
    Fenster6& window = Fenster6::Get();
    ASSERT_FALSE(window.property("CheckBoxOPS_Manually_Initialized").toBool());
    // The select button ticks the box; the box's own action waits for its mark.
    control<rb::PushButton>("pushButtonSelectNetwork").Push();
    EXPECT_TRUE(control<rb::CheckBox>("CheckBoxOPS_Manually").Value());
    EXPECT_FALSE(G::OPS_Manually);
    // The mark has to be cleared before the tick, because the box's action runs inside SetValue.
    window.setProperty("CheckBoxVPNIsActivated", false);
    control<rb::CheckBox>("CheckBoxVPN").SetValue(true);
    EXPECT_FALSE(G::VPN);
    EXPECT_FALSE(GlobalDBProperties::customSettingsActive);
}

TEST_F(Fenster6ActionsTest, OpeningAddsTheActionRowOfTheActiveNetworkPopup) {
    auto& popup = control<rb::PopupMenu>("PopupMenuActiveNetworkData");
    // Asserted first, since the rows at 0 and 1 are read next.
    ASSERT_EQ(popup.ListCount(), 2);
    EXPECT_EQ(popup.List(1), G::texte(374));
    EXPECT_EQ(popup.List(0), QStringLiteral("Active network** "));
}

}  // namespace

namespace {

TEST_F(Fenster6ActionsTest, AutoPinAsksForThePinOnlyWithADeviceAndNoneKnown) {
    // The device without a PIN is asked and keeps the typed 4321; a known 1234 stays without a
    // question, and without a device the PIN stays empty.
    const struct {
        bool device;
        const char* stored;  // the PIN kept while automatic PIN is on
        int asked;
    } cases[] = {{true, "", 1}, {true, "1234", 0}, {false, "", 0}};
    for (const auto& c : cases) {
        App::appPreferences = std::make_shared<appPreferences>();
        App::mPhone = c.device ? std::make_shared<klPhone>() : nullptr;
        G::PIN_Store = QString::fromLatin1(c.stored);
        G::PinNr = G::PIN_Store;
        int asked = 0;
        // Answers the dialog while the click is still running. The cast is unchecked, so an
        // Eingabe has to be the only modal window this click opens.
        responder.OnModal([&asked](rb::Window& w) {
            ++asked;
            auto& dialog = static_cast<Eingabe&>(w);
            dialog.EditField1->Type(QStringLiteral("4321"));
            dialog.ButtonOK->Push();
        });
        control<rb::CheckBox>("CheckBoxAutoPIN").SetValue(true);
        EXPECT_TRUE(App::appPreferences->GetSendPinAutomatically());
        EXPECT_EQ(asked, c.asked) << c.device << c.stored;
        EXPECT_EQ(G::PIN_Store, c.asked ? QStringLiteral("4321") : QString::fromLatin1(c.stored));
        rb::Window::DestroyAll();
        App::mPhone.reset();
    }
}

}  // namespace

namespace {

TEST_F(Fenster6ActionsTest, TheLogoIsTheProgramsOwnWithItsWhiteTransparentOnceShown) {
    auto& logo = control<rb::Canvas>("CanvasMainLogo");
    ASSERT_TRUE(logo.Backdrop());
    EXPECT_EQ(logo.Backdrop()->Width(), 70);
    EXPECT_EQ(logo.Backdrop()->Height(), 68);
    // A hidden window leaves the picture as it is.
    Fenster6::Get().Hide();
    // Clears the flag by hand, so that any later 1 must come from exOpen on the shown window.
    logo.Backdrop()->SetTransparent(0);
    Fenster6::Get().exOpen();
    EXPECT_EQ(logo.Backdrop()->Transparent(), 0);
    Fenster6::Get().Show();
    Fenster6::Get().exOpen();
    EXPECT_EQ(logo.Backdrop()->Transparent(), 1);
    // The white corners show the window behind them.
    EXPECT_EQ(logo.Backdrop()->Shown().toImage().pixelColor(0, 0).alpha(), 0);
    EXPECT_NE(logo.Backdrop()->Shown().toImage().pixelColor(35, 10).alpha(), 0);
}

}  // namespace

namespace {

TEST_F(Fenster6ActionsTest, AKeyInTheImeiFieldSelectsItWholeAndChangesNothing) {
    auto& imei = control<rb::EditField>("staticTextImei");
    imei.SetText(QStringLiteral("353456789012348"));
    imei.SetSelStart(3);
    imei.SetSelLength(0);
    // KeyDown is a callable slot, so it is checked to be filled before it is called.
    ASSERT_TRUE(imei.KeyDown);
    EXPECT_FALSE(imei.KeyDown(QStringLiteral("x")));
    EXPECT_EQ(imei.SelStart(), 0);
    // The selection goes from a caret at 3 to the whole text, whose 15 digits give the length.
    EXPECT_EQ(imei.SelLength(), 15);
    EXPECT_EQ(imei.Text(), QStringLiteral("353456789012348"));
}

}  // namespace
