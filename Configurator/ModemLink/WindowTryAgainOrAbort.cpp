/*
 * Shows the caller's message in a modal dialog with two captions; a result other than the action
 * button counts as abort.
 */
#include "WindowTryAgainOrAbort.h"

#include "MsgBox.h"

namespace WindowTryAgainOrAbort {

bool ask(const QString& message) {
    rb::MessageDialog dialog;
    dialog.spec.message = message;
    dialog.spec.actionCaption = QStringLiteral("Try again");
    dialog.spec.cancelCaption = QStringLiteral("Abort");
    return dialog.ShowModal() == rb::DialogButton::Action;
}

}  // namespace WindowTryAgainOrAbort
