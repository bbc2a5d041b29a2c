/*
 * Shows a busy indicator with one line of text while longer work runs. The base class lays out its
 * controls from a Form and looks up title and text when the window opens; the two derived windows
 * add only their Form and the access to their one instance. Closing calls Pause, which blocks.
 */
#include "WaitWindow.h"

#include "ChasingArrows.h"
#include "GlobalsAndUtils.h"
#include "StaticText.h"
#include "WindowControls.h"

#include <QColor>

namespace {

// The program's title as its main window carries it (a distributor may give its own), or the
// configurator's own before the main window is there.
QString programTitle() {
    const rb::Window* main = WindowControls::find(QStringLiteral("Fenster6"));
    // A main window that is absent, hidden or without a title falls back to text 1.
    return main && main->Visible() && !main->Title().isEmpty() ? main->Title() : GlobalsAndUtils::texte(1);
}

template <class W>
void closeIfOpen() {
    // Get would make a missing window only to close it again, with the pause, so existence is
    // tested first.
    if (rb::ImplicitExists<W>()) W::Get().Close();
}

}  // namespace

WaitWindow::WaitWindow(const Form& form)
    : ConfiguratorDialog(QString::fromLatin1(form.name), Frame::Sheet, {}), mTextNumber(form.textNumber) {
    SetSize(form.width, form.height);
    SetBackColor(QColor(0xFF, 0xFF, 0xFF));
    ChasingArrows1 = new rb::ChasingArrows(*this, {QStringLiteral("ChasingArrows1"), form.arrows});
    StaticText1 = new rb::StaticText(*this, {QStringLiteral("StaticText1"), form.text});
    StaticText1->SetTextSize(14);
}

void WaitWindow::Event_Open() {
    SetTitle(programTitle());
    StaticText1->SetText(GlobalsAndUtils::texte(mTextNumber));
}

void WaitWindow::Event_Close() {
    // Calling an empty std::function throws, hence the test.
    if (Pause) Pause(2);
}

WinWaitProfile::WinWaitProfile() : WaitWindow({"WinWaitProfile", 550, 66, {20, 14, 33, 31}, {65, 14, 465, 34}, 170}) {}

WinWaitProfile& WinWaitProfile::Get() { return rb::Implicit<WinWaitProfile>(); }

void WinWaitProfile::CloseIfOpen() { closeIfOpen<WinWaitProfile>(); }

WinProgramEnd::WinProgramEnd() : WaitWindow({"WinProgramEnd", 376, 68, {20, 14, 36, 35}, {64, 14, 292, 35}, 35}) {}

WinProgramEnd& WinProgramEnd::Get() { return rb::Implicit<WinProgramEnd>(); }

void WinProgramEnd::CloseIfOpen() { closeIfOpen<WinProgramEnd>(); }
