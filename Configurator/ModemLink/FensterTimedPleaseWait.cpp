/*
 * Builds the waiting window hidden and lets either its cancel button or a one-shot timer hide it;
 * neither stops the work being waited for.
 */
#include "FensterTimedPleaseWait.h"

#include "PushButton.h"
#include "StaticText.h"
#include "Timer.h"

FensterTimedPleaseWait::FensterTimedPleaseWait() : rb::Window(QStringLiteral("FensterTimedPleaseWait")) {
    SetSize(360, 90);
    SetVisible(false);
    StaticTextReason = new rb::StaticText(*this, {QStringLiteral("StaticTextReason"), {20, 15, 320, 36}});
    StaticTextReason->SetMultiline(true);
    PushButtonCancel = new rb::PushButton(*this, {QStringLiteral("PushButtonCancel"), {250, 58, 90, 20}});
    PushButtonCancel->Action = [this] { Hide(); };
    mLimit = std::make_unique<rb::Timer>();
    mLimit->SetAction([this] { Hide(); });
}

FensterTimedPleaseWait::~FensterTimedPleaseWait() = default;

FensterTimedPleaseWait& FensterTimedPleaseWait::Get() { return rb::Implicit<FensterTimedPleaseWait>(); }

void FensterTimedPleaseWait::Prepare(int seconds) {
    // Widened before the arithmetic, so large values do not overflow int: 100 gives 101000 ms.
    mLimit->SetPeriod((static_cast<qint64>(seconds) + 1) * 1000);
    mLimit->SetMode(rb::Timer::ModeSingle);
    // Restarts the count, so a repeated call gets its full time.
    mLimit->Reset();
}
