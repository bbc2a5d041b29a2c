#pragma once
// The question after an operator scan that failed or ran out of time: search again or
// abort. Each question is a new window; bTryAgain is read after it has closed.
#include "ConfiguratorDialog.h"

namespace rb {
class PushButton;
class StaticText;
}  // namespace rb

class WindowTryAgainOrAbort : public ConfiguratorDialog {
    Q_OBJECT
  public:
    WindowTryAgainOrAbort();

    void PushButtonTryAgain_Action();
    void PushButtonAbort_Action();

    // True when the user chose to search again; a close box counts as abort.
    bool bTryAgain = false;

    rb::PushButton* PushButtonTryAgain;
    rb::PushButton* PushButtonAbort;
    rb::StaticText* StaticTextTryAgainOrAbortMessage;

  protected:
    void Event_Open() override;
};
