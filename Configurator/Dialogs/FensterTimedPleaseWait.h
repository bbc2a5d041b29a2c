#pragma once
// The waiting window of the operator scan and selection: a busy indicator, the caller's
// reason and a bar that fills over the longest wait; it hides itself one second after
// that wait. It never blocks and never stops the operation it reports.
#include "ConfiguratorDialog.h"

#include <cstdint>

namespace rb {
class ChasingArrows;
class ProgressBar;
class PushButton;
class StaticText;
class TimerControl;
}  // namespace rb

class FensterTimedPleaseWait : public ConfiguratorDialog {
    Q_OBJECT
  public:
    FensterTimedPleaseWait();

    // The one instance; made, on screen, on first use and again after a close.
    static FensterTimedPleaseWait& Get();

    // Arms the window for a wait of at most `seconds`: the bar starts from 0 and the
    // window hides itself (seconds + 1) s from now.
    void FensterTimedPleaseWait_(int32_t seconds);

    void PushButtonCancel_Action();
    void TimerCloseAtMaxiumWait_Action();
    void TimerStepProgress_Action();
    bool _FileQuit_Action();

    rb::StaticText* StaticTextPleaseWait;
    rb::ChasingArrows* ChasingArrows1;
    rb::PushButton* PushButtonCancel;
    rb::ProgressBar* ProgressBar1;
    rb::TimerControl* TimerCloseAtMaxiumWait;
    rb::TimerControl* TimerStepProgress;
    rb::StaticText* StaticTextReason;

  protected:
    void Event_Activate() override;
    void Event_Close() override;
};
