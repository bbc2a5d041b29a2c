/*
 * Runs the operator scan and the operator selection as timed AT command sequences on the port
 * chosen by G::SER. Each request shows the waiting window and the busy arrows, prepares the port,
 * clears the terminal field and hands a list of steps to replaceRun(). That function cancels the
 * run before it, so the latest request wins. Results do not return to the caller: they arrive
 * later in the reply hook of the last step or in the time-out hook of the whole run. Controls of
 * the main window are looked up by name at each use and skipped when absent.
 */
#include "Fenster6Operations.h"

#include "App.h"
#include "ChasingArrows.h"
#include "CheckBox.h"
#include "EditField.h"
#include "Fenster1.h"
#include "FensterTimedPleaseWait.h"
#include "GSMNetworks.h"
#include "GlobalsAndUtils.h"
#include "KlStateATcommand.h"
#include "KlStateControlerSerial.h"
#include "PhoneKessinY124.h"
#include "PopupMenu.h"
#include "PushButton.h"
#include "StaticText.h"
#include "Text.h"
#include "WindowControls.h"
#include "WindowTryAgainOrAbort.h"
#include "klCopsReplyHandler.h"
#include "klCopsSetReplyHandler.h"
#include "klCopsSetTimeoutHandler.h"
#include "klCopsTimeoutHandler.h"
#include "klPhone.h"
#include "klStatedSerial.h"

#include <QPointer>
#include <QRegularExpression>

namespace Fenster6Operations {

namespace G = GlobalsAndUtils;

namespace {
const QString kName = QStringLiteral("Fenster6");

template <class T>
T* control(const char* name, int index = -1) {
    return WindowControls::control<T>(kName, QString::fromLatin1(name), index);
}

void showWaiting(int seconds, const QString& reason) {
    FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
    wait.FensterTimedPleaseWait_(seconds);
    wait.StaticTextReason->SetText(reason);
    wait.PushButtonCancel->SetCaption(G::texte(319));
    wait.Show();
}

void showRoomer() {
    if (auto* arrows = control<rb::ChasingArrows>("ChasingArrowsRoomer")) arrows->SetVisible(true);
}

// A new question each time, so no answer carries over; its close box counts as abort.
bool askTryAgain() {
    const QString msg = G::texte(394);
    QPointer<WindowTryAgainOrAbort> question = new WindowTryAgainOrAbort();
    question->Open();
    question->StaticTextTryAgainOrAbortMessage->SetText(msg);
    question->PushButtonTryAgain->SetCaption(G::texte(396));
    question->ShowModal();
    // The guarded pointer turns null if the window is destroyed during the modal loop, which then
    // also counts as abort.
    return question && question->bTryAgain;
}

// Empties the output field so that it shows the replies of the new run only. The result may be
// nullptr, and the steps then get no echo field.
rb::EditField* terminal() {
    auto* field = control<rb::EditField>("EditFieldTerminaloutput");
    if (field) field->SetText(QString());
    return field;
}

// The run replaced last. A run's own reply or time-out hook may start the next one (the
// retry question), so the replaced run must outlive that hook's return.
std::shared_ptr<KlStateControlerSerial> retired;

// A newer run replaces the one still going, so two runs never tick on one port.
void replaceRun(KlStateControlerSerial::Steps steps, int seconds, std::shared_ptr<StateControlerTimeoutHook> hook) {
    if (mStateControlerDail) mStateControlerDail->cancel();
    // Holds one run back, not a history: when C replaces B, B is kept here and A, replaced
    // earlier, loses this reference.
    retired = mStateControlerDail;
    auto controller = std::make_shared<KlStateControlerSerial>();
    controller->initKlStateControlerSerial(steps, seconds);
    controller->setTimeOutHook(std::move(hook));
    // Stored before the start, so anything that start() triggers already finds the new controller
    // here.
    mStateControlerDail = controller;
    controller->start();
}

// Builds one command with its own time limit. Without a result hook the reply is only echoed, as
// for the opening commands of both sequences.
std::shared_ptr<KlStateATcommand> step(klStatedSerial& port, int seconds, const QString& command, rb::EditField* echo,
                                       std::shared_ptr<StateResultHook> hook = nullptr) {
    auto s = std::make_shared<KlStateATcommand>(port, seconds, command);
    if (hook) s->setResultHook(std::move(hook));
    s->setReplyHook(echo);
    return s;
}

// Runs a selection command: waiting window, indicator, the port to the state machine,
// "AT" (or "ATI3") for 1 s, then the command for 30 s, 84 s in all.
void runSelection(const QString& command, bool reasonRow) {
    klStatedSerial* port = Fenster1::Serial1(G::SER);
    // Tested before anything is shown, so without a port no waiting window or arrows are left
    // behind.
    if (!port) return;
    const QString reason = G::texte(371) + QStringLiteral("100 ") + G::texte(369);
    showWaiting(100, reason);
    // Set before the row is inserted below, because the main window would otherwise take the
    // popup's change for a choice by the user.
    mPopUpMenuRoamingInProgress = true;
    showRoomer();
    if (reasonRow)
        if (auto* popup = control<rb::PopupMenu>("PopupMenuActiveNetworkData")) popup->InsertRow(0, reason);
    port->klStatedSerialInit();
    rb::EditField* echo = terminal();
    const QString first = G::ModemTyp == 10 || G::ModemTyp == 20 ? QStringLiteral("ATI3") : QStringLiteral("AT");
    // The limits are nested: the steps may take 1 + 30 = 31 s, the run 84 s, and the waiting
    // window is given 100 s, so the run's own time-out comes before the window's.
    replaceRun({step(*port, 1, first, echo), step(*port, 30, command, echo, std::make_shared<klCopsSetReplyHandler>())},
               84, std::make_shared<klCopsSetTimeoutHandler>());
}
}  // namespace

rb::Window* window() { return WindowControls::find(kName); }

bool Visible() {
    rb::Window* w = window();
    return w && w->Visible();
}

void setRoamingState(int32_t state) { (void)state; }

void getReachableNetworks(bool ask) {
    // Declining leaves everything as it was, including a run still in progress.
    if (ask && !askTryAgain()) return;
    klStatedSerial* port = Fenster1::Serial1(G::SER);
    if (!port) return;
    setRoamingState(2);
    const QString reason = G::texte(370) + QStringLiteral("300 ") + G::texte(369);
    showWaiting(300, reason);
    showRoomer();
    if (auto* popup = control<rb::PopupMenu>("PopupMenuActiveNetworkData")) {
        popup->InsertRow(0, reason);
        // Selects the inserted row, so the closed popup shows the waiting text.
        popup->SetListIndex(0);
    }
    port->klStatedSerialInit();
    rb::EditField* echo = terminal();
    // Automatic selection is restored first, then the networks are queried; only the second reply
    // is evaluated. The steps may take 80 + 110 = 190 s, within the 300 s of the run.
    replaceRun({step(*port, 80, QStringLiteral("AT+cops=0"), echo),
                step(*port, 110, GSMNetworks::createCopsQuestionmarkCall(G::ModemTyp, false), echo,
                     std::make_shared<klCopsReplyHandler>())},
               300, std::make_shared<klCopsTimeoutHandler>());
}

// A missing box, or a missing main window, reads as not ticked.
bool ticked(const char* name) {
    const auto* b = control<rb::CheckBox>(name);
    return b && b->Value();
}

void setTicked(const char* name, bool value) {
    if (auto* b = control<rb::CheckBox>(name)) b->SetValue(value);
}

void setNetworkCheckBusy(bool visible) {
    if (auto* arrows = control<rb::ChasingArrows>("ChasingArrows1", 3)) arrows->SetVisible(visible);
}

void Refresh() {
    if (rb::Window* w = window()) w->Refresh();
}

QString operatorIdOfRow(const QString& row) {
    QString id;
    // Positions count from 1, and 0 means not found. In "Netz (ID: 26201)" the marker is at 7, so
    // the text from 11 is "26201)", and chopping the last character leaves 26201.
    if (const int p = rb::InStr(row, QStringLiteral("ID: ")); p > 0) {
        id = rb::Mid(row, p + 4);
        id.chop(1);
    } else {
        // A network the operator database lacks: its bare id ends the row.
        static const QRegularExpression trailing(QStringLiteral("(?<![0-9])[0-9]{5,6}$"));
        // The look-behind refuses the tail of a longer number: "Netz 1234567" gives no match and
        // thus an empty id, not 234567.
        id = trailing.match(row).captured();
    }
    static const QRegularExpression valid(QStringLiteral("^[0-9]{5,6}$"));
    // Checks both paths alike. "ID: 26201" without a closing character loses its last digit to the
    // chop, and the remaining 2620 is rejected.
    return valid.match(id).hasMatch() ? id : QString();
}

void setActiveNetwork(const QString& row) {
    const QString id = operatorIdOfRow(row);
    if (id.isEmpty()) return;
    // Chooses between COPS mode 4, manual with fallback to automatic, and mode 1, strictly manual.
    // For type 20 mode 4 is the default, and only the one device id compared below switches to
    // mode 1.
    bool mode4 = G::ModemTyp == 10 || dynamic_cast<PhoneKessinY124*>(App::mPhone.get()) != nullptr;
    if (G::ModemTyp == 20) {
        mode4 = true;
        if (App::mPhone && App::mPhone->sklDev) {
            try {
                // If the lookup throws, the assignment does not take place and mode 4 stays.
                mode4 = App::mPhone->sklDev->DeviceId !=
                        App::mPhone->sklDev->Value(QStringLiteral("DEVICE_OSTRAN_ROAMCREST_MAX_EMEA"));
            } catch (...) {
            }
        }
    }
    const QString command = (mode4 ? QStringLiteral("AT+COPS=4,2,") : QStringLiteral("AT+COPS=1,2,")) + G::QM + id +
                            G::QM + QStringLiteral(";+cops?");
    runSelection(command, true);
}

void setActiveNetworkToAutomatic() {
    // Each variant ends in a semicolon because the query is appended to it: type 14 sends
    // "AT+COPS=0;+COPS=3,2;+cops?". Mode 3 changes only the format of the reported operator, here
    // to numeric.
    QString command = QStringLiteral("AT+cops=0;");
    if (G::ModemTyp == 10)
        command = QStringLiteral("AT_OSBM?;+COPS=3,2;+cops=0;");
    else if (G::ModemTyp == 14)
        command = QStringLiteral("AT+COPS=0;+COPS=3,2;");
    runSelection(command + QStringLiteral("+cops?"), false);
}

void reset() {
    // Cancelled before the references are dropped, so no run goes on ticking for a holder
    // elsewhere.
    if (mStateControlerDail) mStateControlerDail->cancel();
    mStateControlerDail.reset();
    retired.reset();
    mPopUpMenuRoamingInProgress = false;
}

}  // namespace Fenster6Operations
