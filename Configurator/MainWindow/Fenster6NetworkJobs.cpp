// The main window's operator scan and its manual and automatic operator selection, each a
// run of two AT command steps on the modem port.
#include "App.h"
#include "ChasingArrows.h"
#include "CheckBox.h"
#include "EditField.h"
#include "Fenster1.h"
#include "Fenster6.h"
#include "FensterTimedPleaseWait.h"
#include "GSMNetworks.h"
#include "GlobalsAndUtils.h"
#include "KlStateATcommand.h"
#include "NetworkPopup.h"
#include "PopupMenu.h"
#include "PushButton.h"
#include "StaticText.h"
#include "WindowControls.h"
#include "WindowTryAgainOrAbort.h"
#include "klCopsReplyHandler.h"
#include "klCopsSetReplyHandler.h"
#include "klCopsSetTimeoutHandler.h"
#include "klCopsTimeoutHandler.h"
#include "klPhone.h"
#include "klStatedSerial.h"

#include <QPointer>

namespace G = GlobalsAndUtils;

namespace {

// Runs the operator scan and the operator selection, each as two AT steps handed to
// mStateControlerDail with an overall limit and a handler for exceeding it. Both jobs keep one
// order: fetch the port and leave quietly without one, show the wait window, mark the popup, let
// readyForRun prepare port and terminal echo, then start the steps. The second step carries the
// result hook; the first goes without one. setActiveNetwork and setActiveNetworkToAutomatic just
// build the command text, and runSelection sends it.
void showWaiting(int seconds, const QString& reason) {
    FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
    wait.FensterTimedPleaseWait_(seconds);
    wait.StaticTextReason->SetText(reason);
    wait.PushButtonCancel->SetCaption(G::texte(319));
    wait.Show();
}

// A new question each time, so no answer carries over; its close box counts as abort.
bool askTryAgain() {
    QPointer<WindowTryAgainOrAbort> question = new WindowTryAgainOrAbort();
    question->Open();
    question->StaticTextTryAgainOrAbortMessage->SetText(G::texte(394));
    question->PushButtonTryAgain->SetCaption(G::texte(396));
    question->ShowModal();
    // The window may be gone once ShowModal returns. The QPointer is null then, and the answer
    // becomes false instead of a read from a deleted window.
    return question && question->bTryAgain;
}

// The seconds are the limit of this step alone, apart from the overall limit passed to start. The
// echo field is handed on as readyForRun returned it, which may be null.
std::shared_ptr<KlStateATcommand> step(klStatedSerial& port, int seconds, const QString& command, rb::EditField* echo,
                                       std::shared_ptr<StateResultHook> hook = nullptr) {
    auto s = std::make_shared<KlStateATcommand>(port, seconds, command);
    if (hook) s->setResultHook(std::move(hook));
    s->setReplyHook(echo);
    return s;
}

// The Ostran Roamcrest Max EMEA is the one family-20 device that registers in mode 1.
bool roamcrestMaxEmea() {
    // Without a phone or device record this is false, so a family with UnlessRoamcrestMaxEmea then
    // gets mode 4 in setActiveNetwork.
    return App::mPhone && App::mPhone->sklDev &&
           App::mPhone->sklDev->IsModel(QStringLiteral("DEVICE_OSTRAN_ROAMCREST_MAX_EMEA"));
}

}  // namespace

// A missing window or box reads as unticked, so callers need no null check of their own.
bool Fenster6::ticked(const char* name) {
    const auto* box = WindowControls::control<rb::CheckBox>(QStringLiteral("Fenster6"), QString::fromLatin1(name));
    return box && box->Value();
}

void Fenster6::setTicked(const char* name, bool value) {
    if (auto* box = WindowControls::control<rb::CheckBox>(QStringLiteral("Fenster6"), QString::fromLatin1(name)))
        box->SetValue(value);
}

void Fenster6::setNetworkCheckBusy(bool visible) {
    if (auto* arrows =
            WindowControls::control<rb::ChasingArrows>(QStringLiteral("Fenster6"), QStringLiteral("ChasingArrows1"), 3))
        arrows->SetVisible(visible);
}

void Fenster6::redraw() {
    if (rb::Window* w = WindowControls::find(QStringLiteral("Fenster6"))) w->Refresh();
}

// An abort returns before the port or any control is touched.
void Fenster6::getReachableNetworks(bool askFirst) {
    if (askFirst && !askTryAgain()) return;
    getReachableNetworks();
}

void Fenster6::getReachableNetworks() {
    klStatedSerial* port = Fenster1::Serial1(G::SER);
    // Checked before anything is shown, so a missing port leaves no wait window and no marked
    // popup behind.
    if (!port) return;
    const QString reason = G::texte(370) + QStringLiteral("300 ") + G::texte(369);
    showWaiting(300, reason);
    NetworkPopup::showRoomer(true);
    if (auto* popup = control<rb::PopupMenu>("PopupMenuActiveNetworkData")) {
        // The reason goes above the existing rows: what was row 0 becomes row 1, and the new row 0
        // is chosen.
        popup->InsertRow(0, reason);
        popup->SetListIndex(0);
    }
    rb::EditField* echo = readyForRun(*port);
    // AT+COPS=0 puts the modem into automatic selection before the scan, which also ends an
    // earlier manual registration. The step limits of 80 and 110 add up to 190 and fit inside the
    // overall 300, the same number the wait window and its text show.
    mStateControlerDail.start({step(*port, 80, QStringLiteral("AT+cops=0"), echo),
                               step(*port, 110, GSMNetworks::createCopsQuestionmarkCall(G::ModemTyp, false), echo,
                                    std::make_shared<klCopsReplyHandler>())},
                              300, std::make_shared<klCopsTimeoutHandler>());
}

void Fenster6::setActiveNetwork(const QString& row) {
    const QString id = NetworkPopup::operatorIdOfRow(row);
    // A row without an operator id sends nothing, as the command would have no network to name.
    if (id.isEmpty()) return;
    using DeviceFamily::SelectionFallback;
    // Mode 4 tries the named operator and falls back to automatic selection; mode 1 insists on it.
    // The phone's own answer is enough for mode 4, whatever the family says. For id 26202 with
    // SelectionFallback::Always the command starts AT+COPS=4,2, where the 2 announces a numeric
    // id, and the appended +cops? reads the result back in the same command line.
    const SelectionFallback fallback = G::Family().selectionFallback;
    const bool mode4 = fallback == SelectionFallback::Always ||
                       (App::mPhone && App::mPhone->selectsOperatorWithFallback()) ||
                       (fallback == SelectionFallback::UnlessRoamcrestMaxEmea && !roamcrestMaxEmea());
    const QString command = (mode4 ? QStringLiteral("AT+COPS=4,2,") : QStringLiteral("AT+COPS=1,2,")) + G::QM + id +
                            G::QM + QStringLiteral(";+cops?");
    runSelection(command, true);
}

void Fenster6::setActiveNetworkToAutomatic() {
    // The query is appended without a separator, so the family's command has to end with its own,
    // like the semicolon in setActiveNetwork.
    runSelection(QString::fromLatin1(G::Family().automaticSelectionCommand) + QStringLiteral("+cops?"), false);
}

rb::EditField* Fenster6::readyForRun(klStatedSerial& port) {
    port.klStatedSerialInit();
    auto* echo = control<rb::EditField>("EditFieldTerminaloutput");
    // Emptied so that the field shows the answers of this run alone.
    if (echo) echo->SetText(QString());
    return echo;
}

void Fenster6::runSelection(const QString& command, bool reasonRow) {
    klStatedSerial* port = Fenster1::Serial1(G::SER);
    if (!port) return;
    const QString reason = G::texte(371) + QStringLiteral("100 ") + G::texte(369);
    showWaiting(100, reason);
    // Set before the row is inserted, so that PopupMenuActiveNetworkData_Change ignores a change
    // caused by the insertion.
    mPopUpMenuRoamingInProgress = true;
    NetworkPopup::showRoomer(true);
    if (reasonRow)
        if (auto* popup = control<rb::PopupMenu>("PopupMenuActiveNetworkData")) popup->InsertRow(0, reason);
    rb::EditField* echo = readyForRun(*port);
    // The step limits of 1 and 30 add up to 31, well inside the overall 84, and that limit in turn
    // ends before the 100 the wait window counts.
    const QString first = QString::fromLatin1(G::Family().selectionFirstCommand);
    // An unanswered selection is cleaned up at its overall limit, so the popup takes picks again.
    mStateControlerDail.start(
        {step(*port, 1, first, echo), step(*port, 30, command, echo, std::make_shared<klCopsSetReplyHandler>())}, 84,
        std::make_shared<klCopsSetTimeoutHandler>());
}
