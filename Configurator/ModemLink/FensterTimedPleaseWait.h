#pragma once
// The waiting window of the operator scan and selection as the modem link uses it: a reason
// text, a cancel button that only hides it, and a limit after which it hides itself.
#include "Timer.h"
#include "Window.h"

#include <memory>

namespace rb {
class PushButton;
class StaticText;
}  // namespace rb

class FensterTimedPleaseWait : public rb::Window {
    Q_OBJECT
  public:
    FensterTimedPleaseWait();
    ~FensterTimedPleaseWait() override;

    // The one instance, made on first use.
    static FensterTimedPleaseWait& Get();
    // Hides itself (seconds + 1) s after this call.
    void Prepare(int seconds);

    rb::StaticText* StaticTextReason;
    rb::PushButton* PushButtonCancel;

  private:
    std::unique_ptr<rb::Timer> mLimit;
};
