/*
 * Shows a wait of limited length with a bar driven by two timers. The constructor only creates the
 * timers, so FensterTimedPleaseWait_ must be called to arm them; one then steps the bar and the
 * other ends the wait. Running out of time or closing switches both off, while Cancel just hides
 * the window and leaves them running.
 */
#include "FensterTimedPleaseWait.h"

#include "Application.h"
#include "ChasingArrows.h"
#include "GlobalsAndUtils.h"
#include "ProgressBar.h"
#include "PushButton.h"
#include "StaticText.h"
#include "TimerControl.h"

namespace G = GlobalsAndUtils;

FensterTimedPleaseWait::FensterTimedPleaseWait()
    : ConfiguratorDialog(QStringLiteral("FensterTimedPleaseWait"), Frame::Sheet, {}) {
    SetTitle(QStringLiteral("Bitte warten"));
    SetSize(319, 142);
    // The label and the cancel button stay inside the content area, below the bar.
    StaticTextPleaseWait = new rb::StaticText(*this, {QStringLiteral("StaticTextPleaseWait"), {48, 17, 251, 20}});
    StaticTextPleaseWait->SetTextSize(12);
    ChasingArrows1 = new rb::ChasingArrows(*this, {QStringLiteral("ChasingArrows1"), {20, 18, 16, 16}});
    PushButtonCancel = new rb::PushButton(*this, {QStringLiteral("PushButtonCancel"), {184, 115, 115, 20}});
    PushButtonCancel->SetTextSize(12);
    PushButtonCancel->Action = [this] { PushButtonCancel_Action(); };
    ProgressBar1 = new rb::ProgressBar(*this, {QStringLiteral("ProgressBar1"), {20, 97, 276, 12}}, 100);
    TimerCloseAtMaxiumWait = new rb::TimerControl(*this, {QStringLiteral("TimerCloseAtMaxiumWait"), {}});
    TimerCloseAtMaxiumWait->Action = [this] { TimerCloseAtMaxiumWait_Action(); };
    TimerStepProgress = new rb::TimerControl(*this, {QStringLiteral("TimerStepProgress"), {}});
    TimerStepProgress->Action = [this] { TimerStepProgress_Action(); };
    StaticTextReason = new rb::StaticText(*this, {QStringLiteral("StaticTextReason"), {20, 46, 276, 41}});
    StaticTextReason->SetTextSize(12);
    StaticTextReason->SetMultiline(true);
    AddMenuHandler(QStringLiteral("FileQuit"), [this] { return _FileQuit_Action(); });
}

FensterTimedPleaseWait& FensterTimedPleaseWait::Get() { return rb::Implicit<FensterTimedPleaseWait>(); }

void FensterTimedPleaseWait::FensterTimedPleaseWait_(int32_t seconds) {
    // Widened to 64 bits before the addition, so neither the extra second nor the multiplication
    // by 1000 can overflow.
    const qint64 span = static_cast<qint64>(seconds) + 1;
    TimerCloseAtMaxiumWait->SetPeriod(span * 1000);
    TimerStepProgress->SetPeriod(200);
    ProgressBar1->SetValue(0);
    // Five steps of 200 ms make a second, so the bar fills just as the time runs out. For 30
    // seconds the span is 31, the closing timer gets 31000 ms and the bar 155 steps.
    ProgressBar1->SetMaximum(static_cast<int>(span * 5));
    TimerCloseAtMaxiumWait->SetMode(rb::Timer::ModeMultiple);
    TimerStepProgress->SetMode(rb::Timer::ModeMultiple);
}

void FensterTimedPleaseWait::Event_Activate() {
    StaticTextPleaseWait->SetText(G::texte(345));
    // The title is the label's text with every full stop removed, so trailing dots do not show in
    // it.
    SetTitle(QString(G::texte(345)).remove(QLatin1Char('.')));
    // A button already showing text 319 keeps it, so a caller's choice of that caption survives
    // activation; any other caption becomes text 311.
    if (PushButtonCancel->Caption() != G::texte(319)) PushButtonCancel->SetCaption(G::texte(311));
}

void FensterTimedPleaseWait::PushButtonCancel_Action() { Hide(); }

void FensterTimedPleaseWait::TimerStepProgress_Action() { ProgressBar1->SetValue(ProgressBar1->Value() + 1); }

// Both timers repeat, so this one has to switch itself off as well; otherwise it would fire again
// after another full span and hide the window once more.
void FensterTimedPleaseWait::TimerCloseAtMaxiumWait_Action() {
    TimerStepProgress->SetMode(rb::Timer::ModeOff);
    TimerCloseAtMaxiumWait->SetMode(rb::Timer::ModeOff);
    Hide();
}

// A close can come before the time is up, for instance from _FileQuit_Action, so the timers are
// stopped here too.
void FensterTimedPleaseWait::Event_Close() {
    TimerStepProgress->SetMode(rb::Timer::ModeOff);
    TimerCloseAtMaxiumWait->SetMode(rb::Timer::ModeOff);
    Hide();
}

bool FensterTimedPleaseWait::_FileQuit_Action() {
    Close();
    // Without an application instance only this window closes; the result is true either way.
    if (rb::Application* app = rb::Application::Instance()) app->Quit(0);
    return true;
}
