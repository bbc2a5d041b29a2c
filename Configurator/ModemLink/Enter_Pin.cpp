/*
 * Takes the SIM from an unknown lock state to ready as command group 2 of the engine. Step 1 asks
 * for the state and step 2 acts on the answer, sending a PIN if one is wanted; step 3 saves an
 * accepted PIN and hands on to the next group. A reply without the expected text turns the step
 * negative, which selects the failure path. PIN_Count carries the history between steps: 0 before
 * any PIN request, positive once one was seen, -1 when no PIN is needed.
 */
#include "Enter_Pin.h"

#include "App.h"
#include "Communication.h"
#include "CryptUtils.h"
#include "EditField.h"
#include "Eingabe.h"
#include "F_Quit.h"
#include "Fenster1.h"
#include "GlobalsAndUtils.h"
#include "IniFiles.h"
#include "MsgBox.h"
#include "StaticText.h"
#include "Text.h"
#include "Timer.h"
#include "TimerControl.h"
#include "WindowControls.h"
#include "appPreferences.h"

#include <QRegularExpression>

namespace Enter_Pin {

namespace G = GlobalsAndUtils;
using Communication::EmpfString;

namespace {

const QString kCaller = QStringLiteral("Modul1.Check_PIN_Status()");
// Our own text: the user ended the PIN dialog without a PIN.
constexpr int32_t kPinEntryCancelledText = 1012;

bool isLeer(const QString& text) { return rb::SameText(text, QStringLiteral("LEER")); }
bool automaticPin() { return App::appPreferences && App::appPreferences->GetSendPinAutomatically(); }

void setStep(int32_t step) { Communication::SetBefehlStep(step, kCaller); }
void idle(const QString& caller = kCaller) { Communication::SetBefehl(0, caller); }

void endProgram(int32_t text) {
    rb::MsgBox(G::texte(text));
    rb::MsgBox(G::texte(35));
    G::F_Quit();
}

void clearBlindlabel() {
    if (auto* label = WindowControls::control<rb::StaticText>(QStringLiteral("Fenster6"), QStringLiteral("Blindlabel")))
        label->SetText(QString());
}

void saveLeer() {
    G::PinNr = QStringLiteral("LEER");
    G::Sichernsettings = 1;
    IniFiles::Write_INI();
}

// The stored PIN in plain text when it is a well-formed PIN, else "LEER".
QString storedPin() {
    // The marker is stored in plain text, so it is tested before decrypting. A value that does not
    // decrypt to a well-formed PIN counts as no PIN.
    if (isLeer(G::ReadStatus1)) return QStringLiteral("LEER");
    const QString plain = CryptUtils::F_DecryptString(G::ReadStatus1);
    return Eingabe::isValidPin(plain) ? plain : QStringLiteral("LEER");
}

// The error reply names a missing or unusable SIM (3GPP TS 27.007: 10 not inserted, 13
// failure, 15 wrong), by number or by text.
bool simMissingOrFaulty(const QString& reply) {
    // The end-of-line anchor keeps longer numbers out: "+CME ERROR: 10" matches, "+CME ERROR: 100"
    // does not. Multiline mode lets the error stand on any line of the reply.
    static const QRegularExpression error(
        QStringLiteral("\\+CME ERROR:\\s*(10|13|15|SIM not inserted|SIM failure|SIM wrong)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return error.match(reply).hasMatch();
}

// The given group starts only when this call raises Status to exactly 4 and automatic
// initialisation is on; otherwise the engine goes idle.
void handOn(int32_t group) {
    ++G::Status;
    if (G::Status == 4 && G::EinstellungModemAutomatischInitialisieren == 1) {
        clearBlindlabel();
        G::AnzahlWiederholungenSendequalitaet = 10;
        // Without this the next group's first step would see this group's reply as its own.
        G::Response.clear();
        Communication::SetBefehl(group, kCaller);
        setStep(1);
        Communication::Message_Handler();
        return;
    }
    idle();
}

void queryState() {
    // Without CPIN support a plain AT only proves that the modem answers; Get_PIN then reports
    // READY.
    G::SendeString = (G::CPIN ? QStringLiteral("AT+CPIN?") : QStringLiteral("AT")) + G::AT_CR;
    Communication::AntwortString = G::AOK;
    // Must precede the send: with the flag off, Send_ToModem fakes an "OK" and never touches the
    // port.
    G::Serial_Active = true;
    Communication::Send_ToModem();
}

void sendPin() {
    bool asked = false;
    // With PinNr already filled neither source is consulted. Response then still describes the
    // modem's reply, so no PIN goes out and the program ends with text 54.
    if (G::PinNr.isEmpty()) {
        const QString stored = automaticPin() ? storedPin() : QStringLiteral("LEER");
        if (!isLeer(stored)) {
            // Imitates the dialog's result, so that one check below serves both the stored and the
            // typed PIN.
            EmpfString = stored;
            G::Response = QStringLiteral("Eingabe OK");
            G::PIN_Store = stored;
        } else {
            askUserForPin(G::PIN_Count);
            asked = true;
        }
    }
    // The PIN goes into a command: only a well-formed PIN is ever sent.
    if (G::Response == QStringLiteral("Eingabe OK") && Eingabe::isValidPin(EmpfString)) {
        // Set before the send, which loads it into the reply timer.
        G::Timeout = 9000;
        // Copied first because Send_ToModem clears EmpfString.
        G::PinNr = EmpfString;
        const QString command = QStringLiteral("AT+CPIN=") + G::QM + G::PinNr + G::QM;
        G::SendeString = command + G::AT_CR;
        // An echoing family is matched on its own command, for example AT+CPIN="1234" and the CR;
        // others on the plain confirmation.
        Communication::AntwortString = G::Family().echoesCommand ? command + G::CR : G::AOK;
        Communication::Send_ToModem();
        return;
    }
    // A user who cancelled the PIN dialog or closed it is told so, not that the SIM failed.
    const QString message = asked ? G::texte(kPinEntryCancelledText) : G::texte(54);
    if (Fenster1* w = Fenster1::Current())
        if (auto* status = w->Find<rb::StaticText>(QStringLiteral("StatusAnzeige"))) status->SetText(message);
    rb::MsgBox(message);
    G::F_Quit();
}

// Maps the state text to the next action. A text that fits no branch, such as the empty one
// Get_PIN gives when there is no "OK", changes nothing.
void evaluateState() {
    Get_PIN();
    const QString state = G::PIN_String;
    const auto is = [&state](const char* s) { return rb::SameText(state, QString::fromLatin1(s)); };
    if (is("READY") && automaticPin()) askUserForPin(0);
    if (is("SIM PIN")) {
        // Counted before sending, so that a later error is read as a refused PIN and not as a
        // faulty SIM.
        ++G::PIN_Count;
        sendPin();
    } else if (is("SIM PUK")) {
        endProgram(55);
    } else if (is("READY") || is("SIM PUK2")) {
        if (const QString stored = storedPin(); !isLeer(stored)) G::PinNr = stored;
        // From here on an error no longer blames the PIN: unless it names the SIM itself, it leads
        // to handOn(1).
        G::PIN_Count = -1;
        handOn(3);
    } else if (is("SIM PIN2")) {
        G::PIN_Count = -1;
        handOn(3);
    } else if (is("PH-NETSUB PIN")) {
        G::PIN_Count = -1;
        handOn(4);
    } else if (is("SIM FAULT")) {
        endProgram(57);
    } else if (rb::SameText(state, Communication::ERR)) {
        // No PIN has been sent when the SIM is missing, or when the run's first query
        // fails: the SIM is at fault, not a PIN.
        if (simMissingOrFaulty(EmpfString) || G::PIN_Count == 0) {
            endProgram(57);
        } else if (G::PIN_Count < 0) {
            handOn(1);
        } else {
            rb::MsgBox(G::texte(64));
            saveLeer();
            rb::MsgBox(G::texte(35));
            G::F_Quit();
        }
    }
}

}  // namespace

void Check_PIN_Status() {
    int32_t step = Communication::GetBefehlStep();
    if (G::Response == QStringLiteral("SERIALDATA")) {
        // The error flag also advances the step, leaving steps 2 and 3 to judge the error
        // themselves.
        if (rb::InStr(EmpfString, Communication::AntwortString) > 0 || G::M_ERROR) {
            ++step;
        } else {
            // The sign marks the failure and the digit keeps the place: an unexpected reply in
            // step 1 gives step -1 and error code "2,-1".
            step = -step;
            G::ErrorCode = QString::number(Communication::GetBefehl()) + QStringLiteral(",") + QString::number(step);
        }
        setStep(step);
    }
    switch (step) {
    case 0: rb::MsgBox(G::texteWithCode(48, G::ErrorCode)); break;
    case 1:
        // Message_Handler has counted this time-out already. With a limit of 5 and no restarts,
        // the first four time-outs send the query again and the fifth gives up, after five sends.
        if (G::Response == QStringLiteral("TIMEOUT") && Communication::TimeoutLimitReached()) {
            // A modem that stays silent: give up as for an unanswered query.
            idle();
            rb::MsgBox(G::texte(61));
            break;
        }
        queryState();
        break;
    case 2: evaluateState(); break;
    case 3:
        // The reply matched but carried the error flag, so the PIN is replaced by the marker
        // before anything is written.
        if (G::M_ERROR) {
            rb::MsgBox(G::texte(64));
            G::PinNr = QStringLiteral("LEER");
            IniFiles::write_ini_core();
            rb::MsgBox(G::texte(35));
            G::F_Quit();
            break;
        }
        IniFiles::write_ini_core();
        handOn(3);
        break;
    case -1:
        // Going idle first also switches the watchdog off, so it cannot run out while the message
        // waits for the user.
        idle();
        rb::MsgBox(G::texte(61));
        break;
    case -2:
        // An explicit error means the PIN was refused and ends the program. Any other unexpected
        // reply only forgets the PIN and leaves the engine idle.
        if (rb::InStr(EmpfString, Communication::ERR) > 0) {
            rb::MsgBox(G::texte(64));
            saveLeer();
            rb::MsgBox(G::texte(35));
            G::F_Quit();
        } else {
            idle();
            saveLeer();
        }
        break;
    default: saveLeer(); break;
    }
}

void Get_PIN() {
    if (!G::CPIN) {
        EmpfString = G::AOK;
        G::PIN_String = QStringLiteral("READY");
        return;
    }
    // Family 4's untolerated errors come as "OK" with the error flag.
    if (rb::InStr(EmpfString, Communication::ERR) > 0 || G::M_ERROR) {
        // Whether this means a bad SIM, a refused PIN or neither is decided in evaluateState.
        G::PIN_String = Communication::ERR;
        return;
    }
    const int ok = rb::InStr(EmpfString, QStringLiteral("OK"));
    QString line;
    if (ok > 0) {
        // Walks back from "OK" over the line breaks, then to the start of that line. In CR LF
        // "+CPIN: READY" CR LF CR LF "OK", "OK" is at 19, end stops at 14 and start at 2; the 12
        // characters from 3 lose their 7-character prefix and leave "READY".
        int end = ok - 1;  // 1-based position of the character before "OK"
        while (end >= 1 && EmpfString.at(end - 1).unicode() < 32) --end;
        int start = end;
        while (start >= 1 && EmpfString.at(start - 1).unicode() >= 32) --start;
        line = rb::Mid(EmpfString, start + 1, end - start);
        if (rb::InStr(line, QStringLiteral("+CPIN:")) > 0) line = rb::Mid(line, 8);
    }
    G::PIN_String = line;
}

void askUserForPin(int32_t count) {
    (void)count;
    // Typing may take longer than the watchdog allows; the dialog's buttons switch it on again.
    if (App::mDeadlockTimer) App::mDeadlockTimer->SetMode(rb::Timer::ModeOff);
    Eingabe& dialog = Eingabe::Get();
    dialog.SetTitle(G::texte(52));
    dialog.Text1->SetText(G::texte(53));
    // Same upper bound as Eingabe::isValidPin.
    dialog.EditField1->SetLimitText(8);
    // A window closed without either button leaves this empty, which sendPin treats like a
    // cancelled entry.
    G::Response.clear();
    dialog.ShowModal();
}

void deprecated_Config_AutoPIN() {
    // Switching automatic sending on saves the PIN last held in PIN_Store; switching it off saves
    // an empty one.
    G::PinNr = automaticPin() ? G::PIN_Store : QString();
    G::Sichernsettings = 1;
    IniFiles::Write_INI();
}

void registerGroup() {
    // Needed before group 2 is first dispatched, as a group without a handler does nothing.
    Communication::registerGroup(2, Check_PIN_Status);
    appPreferences::SendPinAutomaticallyChanged = deprecated_Config_AutoPIN;
    IniFiles::PinHandlingRunning = [] { return Communication::GetBefehl() == 2; };
}

}  // namespace Enter_Pin
