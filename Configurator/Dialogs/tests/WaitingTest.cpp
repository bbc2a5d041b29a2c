// The waiting windows on the virtual clock: the please-wait window of the operator scan
// and selection, the profile set-up and shutdown windows and their closing pause.
#include "ChasingArrows.h"
#include "Clock.h"
#include "DialogsFixture.h"
#include "FensterTimedPleaseWait.h"
#include "ProgressBar.h"
#include "PushButton.h"
#include "StaticText.h"
#include "TimerControl.h"

namespace {

namespace G = GlobalsAndUtils;

class WaitingTest : public dialogstest::Fixture {
  protected:
    // As a member it exists before SetUp and through the whole test body. The limits of minutes
    // below pass without real waiting.
    rb::VirtualClock clock;
};

// The closing period is one second more than the limit, and the bar has one step per 200 ms of it:
// (300 + 1) * 1000 = 301000, and 301000 / 200 = 1505. A limit of 0 still leaves one second and 5
// steps.
TEST_F(WaitingTest, ArmingSetsTheLimitAndTheBar) {
    struct Case {
        int seconds;
        qint64 closePeriod;
        int steps;
    } cases[] = {{300, 301000, 1505}, {100, 101000, 505}, {0, 1000, 5}};
    FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
    for (const auto& c : cases) {
        // A value other than 0, so that the check below can see the bar being reset.
        wait.ProgressBar1->SetValue(3);
        wait.FensterTimedPleaseWait_(c.seconds);
        EXPECT_EQ(wait.TimerCloseAtMaxiumWait->Period(), c.closePeriod);
        EXPECT_EQ(wait.TimerStepProgress->Period(), 200);
        EXPECT_EQ(wait.ProgressBar1->Maximum(), c.steps);
        EXPECT_EQ(wait.ProgressBar1->Value(), 0);
        EXPECT_EQ(wait.TimerCloseAtMaxiumWait->Mode(), rb::Timer::ModeMultiple);
        EXPECT_EQ(wait.TimerStepProgress->Mode(), rb::Timer::ModeMultiple);
    }
}

TEST_F(WaitingTest, TheWindowHidesItselfASecondAfterTheLongestWait) {
    FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
    wait.FensterTimedPleaseWait_(100);
    wait.Show();
    clock.Advance(50000);
    EXPECT_EQ(wait.ProgressBar1->Value(), 250);
    // Armed again before the limit: bar and limit start over.
    wait.FensterTimedPleaseWait_(100);
    EXPECT_EQ(wait.ProgressBar1->Value(), 0);
    // One millisecond short of the 101000 counted from the second arming. Had the first limit
    // stayed in force, the window would have gone after 51000.
    clock.Advance(100999);
    EXPECT_TRUE(wait.Visible());
    clock.Advance(1);
    EXPECT_FALSE(wait.Visible());
    EXPECT_EQ(wait.TimerCloseAtMaxiumWait->Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(wait.TimerStepProgress->Mode(), rb::Timer::ModeOff);
    // The last step may land with the limit, which stops it first.
    EXPECT_GE(wait.ProgressBar1->Value(), 504);
    EXPECT_LE(wait.ProgressBar1->Value(), 505);
    // -1 means that no timer is pending on the clock.
    EXPECT_EQ(clock.NextDueIn(), -1);
    // Hidden, not closed: the texts stay for the next use.
    EXPECT_EQ(&FensterTimedPleaseWait::Get(), &wait);
}

TEST_F(WaitingTest, CancelOnlyHidesTheCountGoesOn) {
    FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
    // The shortest run: 1000 ms in all. After 600 ms the bar stands at 600 / 200 = 3, and the next
    // 400 ms reach the limit, which stops the timer although the window was hidden long before.
    wait.FensterTimedPleaseWait_(0);
    wait.PushButtonCancel->Push();
    EXPECT_FALSE(wait.Visible());
    EXPECT_EQ(wait.TimerStepProgress->Mode(), rb::Timer::ModeMultiple);
    clock.Advance(600);
    EXPECT_EQ(wait.ProgressBar1->Value(), 3);
    clock.Advance(400);
    EXPECT_EQ(wait.TimerCloseAtMaxiumWait->Mode(), rb::Timer::ModeOff);
}

TEST_F(WaitingTest, ActivationSetsLabelTitleAndCancelCaption) {
    FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
    activate(wait);
    EXPECT_EQ(wait.StaticTextPleaseWait->Text(), text(345));
    // Needed beside the next check, which an empty title would also pass.
    EXPECT_FALSE(wait.Title().isEmpty());
    EXPECT_FALSE(wait.Title().contains(QLatin1Char('.')));
    EXPECT_EQ(wait.Title(), QString(text(345)).remove(QLatin1Char('.')));
    EXPECT_EQ(wait.PushButtonCancel->Caption(), text(311));
    // Everything lies inside the content area.
    for (const rb::Control* c : wait.Controls()) {
        // Controls without width take up no room and are left out of the check.
        if (c->Width() > 0) {
            EXPECT_LE(c->Left() + c->Width(), wait.Width()) << c->Name().toStdString();
        }
    }
}

// Unlike Cancel, quitting really closes the window, and both timers armed here are gone from the
// clock afterwards.
TEST_F(WaitingTest, QuitFromTheMenuClosesTheWindowAndEndsTheProgram) {
    FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
    wait.FensterTimedPleaseWait_(10);
    EXPECT_TRUE(wait.HandleMenu(QStringLiteral("FileQuit")));
    EXPECT_TRUE(wait.Closed());
    EXPECT_TRUE(application->Quitting());
    EXPECT_EQ(clock.NextDueIn(), -1);
}

TEST_F(WaitingTest, WaitWindowsPauseTwoSecondsOnCloseOneAccelerated) {
    // The pause is a replaceable function. This one passes its time on the virtual clock, so the
    // length of a pause can be read as a difference of Now.
    WaitWindow::Pause = Communication::F_wait;
    for (const bool accelerated : {false, true}) {
        GlobalDBProperties::acceleratorEnabled = accelerated;
        WinWaitProfile& profile = WinWaitProfile::Get();
        EXPECT_TRUE(profile.Visible());
        EXPECT_EQ(profile.StaticText1->Text(), text(170));
        EXPECT_EQ(profile.Title(), text(1));
        const qint64 before = clock.Now();
        profile.Close();
        EXPECT_EQ(clock.Now() - before, accelerated ? 1000 : 2000);
        // Lets the closing finish before the next round asks for the window again.
        settle();
    }
    // Closing a window that is not open shows nothing and does not wait.
    const qint64 before = clock.Now();
    // Closing must not go through Get, which would create and show the window first; the last
    // check confirms that none came into being.
    WinWaitProfile::CloseIfOpen();
    EXPECT_EQ(clock.Now(), before);
    EXPECT_FALSE(rb::ImplicitExists<WinWaitProfile>());
}

// The title comes from an open window named Fenster6, and from text 1 when there is none. A plain
// window with that name is enough here.
TEST_F(WaitingTest, WaitWindowsCarryTheProgramsTitle) {
    EXPECT_EQ(WinProgramEnd::Get().Title(), text(1));
    WinProgramEnd::CloseIfOpen();
    // A distributor's edition names the program in the main window's title.
    rb::Window main(QStringLiteral("Fenster6"));
    main.SetTitle(QStringLiteral("Nordnet Mobile"));
    main.Show();
    EXPECT_EQ(WinWaitProfile::Get().Title(), QStringLiteral("Nordnet Mobile"));
    WinWaitProfile::CloseIfOpen();
}

TEST_F(WaitingTest, QuittingShowsTheShutdownWindowForItsPause) {
    QStringList shownDuringPause;
    // Records the visible windows while the pause runs, since the shutdown window is closed again
    // by the time F_Quit returns. It then calls the usual pause so that the clock still moves by
    // the 2000 ms checked below.
    WaitWindow::Pause = [&](double seconds) {
        for (rb::Window* w : rb::Window::All())
            if (w->isVisible())
                shownDuringPause << w->Name() + QStringLiteral(": ") +
                                        w->Find<rb::StaticText>(QStringLiteral("StaticText1"))->Text();
        Communication::F_wait(seconds);
    };
    const qint64 before = clock.Now();
    G::F_Quit();
    EXPECT_EQ(shownDuringPause, QStringList{QStringLiteral("WinProgramEnd: ") + text(35)});
    EXPECT_EQ(clock.Now() - before, 2000);
    EXPECT_TRUE(G::Quitting());
    EXPECT_TRUE(application->Quitting());
    // Once quitting, a second quit shows nothing more.
    shownDuringPause.clear();
    G::F_Quit();
    EXPECT_TRUE(shownDuringPause.isEmpty());
}

}  // namespace
