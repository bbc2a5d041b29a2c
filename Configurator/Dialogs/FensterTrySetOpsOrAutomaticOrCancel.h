#pragma once
// The question after a failed manual operator selection: try again, automatic operator
// selection, or abort. The answer stays in nResult of the one instance, which the
// buttons only hide.
#include "ConfiguratorDialog.h"

#include <cstdint>

namespace rb {
class PushButton;
class StaticText;
}  // namespace rb

class FensterTrySetOpsOrAutomaticOrCancel : public ConfiguratorDialog {
    Q_OBJECT
  public:
    enum : int32_t { NoAnswer = 0, Cancel = 1, SetOpsAgain = 2, SetAutoOps = 3 };

    FensterTrySetOpsOrAutomaticOrCancel();

    // The one instance; made, on screen, on first use and again after a close.
    static FensterTrySetOpsOrAutomaticOrCancel& Get();
    // Asks modally and returns the answer (also kept in nResult). nResult starts at
    // NoAnswer at each showing, so a close box, which ends the window, answers NoAnswer
    // instead of an earlier question's answer.
    int32_t Ask();

    void PushButtonSetOpsAgain_Action();
    void PushButtonSetAutoOps_Action();
    void PushButtonCancel_Action();

    int32_t nResult = NoAnswer;

    rb::PushButton* PushButtonSetOpsAgain;
    rb::StaticText* StaticText1;
    rb::PushButton* PushButtonSetAutoOps;
    rb::PushButton* PushButtonCancel;
};
