/*
 * Asks the user how to go on and hands the answer back as a number. Ask clears nResult, runs the
 * window modally and returns what a button handler stored there before hiding the window. Because
 * the buttons hide and do not close, the instance survives and nResult can still be read through
 * Get afterwards.
 */
#include "FensterTrySetOpsOrAutomaticOrCancel.h"

#include "PushButton.h"
#include "StaticText.h"

#include <QPointer>

namespace {

// Places one button of the bottom row. With the lefts 20, 163 and 301 and the fixed width of 130,
// the buttons end at 150, 293 and 431, inside the window's 450.
rb::PushButton* button(rb::Window& window, const char* name, int left, const char* caption) {
    auto* b =
        new rb::PushButton(window, {QString::fromLatin1(name), {left, 115, 130, 20}}, QString::fromLatin1(caption));
    b->SetTextSize(12);
    return b;
}

}  // namespace

// The texts are the same in every language.
FensterTrySetOpsOrAutomaticOrCancel::FensterTrySetOpsOrAutomaticOrCancel()
    : ConfiguratorDialog(QStringLiteral("FensterTrySetOpsOrAutomaticOrCancel"), Frame::Document, {}) {
    SetTitle(QStringLiteral("SetOps failed an now ?"));
    SetSize(450, 173);
    PushButtonSetOpsAgain = button(*this, "PushButtonSetOpsAgain", 20, "Try again");
    PushButtonSetOpsAgain->Action = [this] { PushButtonSetOpsAgain_Action(); };
    StaticText1 = new rb::StaticText(
        *this, {QStringLiteral("StaticText1"), {20, 19, 410, 84}},
        QStringLiteral("SetOps failed and now it's you. Often this is due to an bad reseption. You may \"TRY\" it "
                       "\"AGAIN\" or let the phone find the best choice with \"AUTOMATIC\" or just \"ABORT\" and start "
                       "over later in the hope that the reseption is better."));
    StaticText1->SetTextSize(12);
    StaticText1->SetMultiline(true);
    PushButtonSetAutoOps = button(*this, "PushButtonSetAutoOps", 163, "Automatic");
    PushButtonSetAutoOps->Action = [this] { PushButtonSetAutoOps_Action(); };
    PushButtonCancel = button(*this, "PushButtonCancel", 301, "Abbort");
    PushButtonCancel->Action = [this] { PushButtonCancel_Action(); };
}

FensterTrySetOpsOrAutomaticOrCancel& FensterTrySetOpsOrAutomaticOrCancel::Get() {
    return rb::Implicit<FensterTrySetOpsOrAutomaticOrCancel>();
}

int32_t FensterTrySetOpsOrAutomaticOrCancel::Ask() {
    // The instance outlives a question, so without this reset a close box after an earlier Cancel
    // would return 1 again.
    nResult = NoAnswer;
    // A close box ends the window during the modal run.
    const QPointer<FensterTrySetOpsOrAutomaticOrCancel> self(this);
    ShowModal();
    // The guard turns null if the window was deleted during the modal run; no member may be
    // touched then, so the constant is returned.
    return self ? self->nResult : NoAnswer;
}

void FensterTrySetOpsOrAutomaticOrCancel::PushButtonSetOpsAgain_Action() {
    // Stored before Hide, so the answer is in place when Ask goes on and reads it.
    nResult = SetOpsAgain;
    Hide();
}

void FensterTrySetOpsOrAutomaticOrCancel::PushButtonSetAutoOps_Action() {
    nResult = SetAutoOps;
    Hide();
}

void FensterTrySetOpsOrAutomaticOrCancel::PushButtonCancel_Action() {
    nResult = Cancel;
    Hide();
}
