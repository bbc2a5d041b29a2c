/*
 * Asks in a modal dialog how to go on after a failed network selection and leaves the answer in
 * nResult.
 */
#include "FensterTrySetOpsOrAutomaticOrCancel.h"

#include "MsgBox.h"

namespace FensterTrySetOpsOrAutomaticOrCancel {

void ShowModal() {
    rb::MessageDialog dialog;
    dialog.spec.message = QStringLiteral("The network could not be selected.");
    dialog.spec.explanation = QStringLiteral("This often comes from bad reception.");
    dialog.spec.actionCaption = QStringLiteral("Try again");
    dialog.spec.alternateCaption = QStringLiteral("Automatic");
    dialog.spec.cancelCaption = QStringLiteral("Abort");
    // The codes do not follow the button order, and without a matching answer nResult keeps its
    // earlier value.
    switch (dialog.ShowModal()) {
    case rb::DialogButton::Action: nResult = 2; break;
    case rb::DialogButton::Alternate: nResult = 3; break;
    case rb::DialogButton::Cancel: nResult = 1; break;
    }
}

}  // namespace FensterTrySetOpsOrAutomaticOrCancel
