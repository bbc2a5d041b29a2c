/*
 * Asks whether a search should be repeated and leaves the answer in bTryAgain. The constructor
 * only lays out the controls; their texts are looked up at opening. Each button sets the flag and
 * closes the window, while the close box reaches neither handler, so the flag keeps its initial
 * false.
 */
#include "WindowTryAgainOrAbort.h"

#include "GlobalsAndUtils.h"
#include "PushButton.h"
#include "StaticText.h"

namespace G = GlobalsAndUtils;

WindowTryAgainOrAbort::WindowTryAgainOrAbort()
    : ConfiguratorDialog(QStringLiteral("WindowTryAgainOrAbort"), Frame::Document, {}) {
    SetSize(577, 226);
    PushButtonTryAgain = new rb::PushButton(*this, {QStringLiteral("PushButtonTryAgain"), {73, 184, 250, 20}});
    PushButtonTryAgain->SetTextSize(12);
    PushButtonTryAgain->Action = [this] { PushButtonTryAgain_Action(); };
    PushButtonAbort = new rb::PushButton(*this, {QStringLiteral("PushButtonAbort"), {378, 184, 161, 20}});
    PushButtonAbort->SetTextSize(12);
    PushButtonAbort->Action = [this] { PushButtonAbort_Action(); };
    StaticTextTryAgainOrAbortMessage =
        new rb::StaticText(*this, {QStringLiteral("StaticTextTryAgainOrAbortMessage"), {28, 14, 474, 158}});
    StaticTextTryAgainOrAbortMessage->SetTextSize(12);
    StaticTextTryAgainOrAbortMessage->SetMultiline(true);
}

void WindowTryAgainOrAbort::Event_Open() {
    SetTitle(G::texte(396));
    PushButtonAbort->SetCaption(G::texte(311));
    PushButtonTryAgain->SetCaption(G::texte(395));
    StaticTextTryAgainOrAbortMessage->SetText(G::texte(394));
}

void WindowTryAgainOrAbort::PushButtonTryAgain_Action() {
    // Set before Close, because the caller reads the flag from the closed window, which is deleted
    // soon afterwards.
    bTryAgain = true;
    Close();
}

void WindowTryAgainOrAbort::PushButtonAbort_Action() {
    bTryAgain = false;
    Close();
}
