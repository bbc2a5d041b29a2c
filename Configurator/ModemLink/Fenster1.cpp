/*
 * Builds the settings window in code and turns its buttons and timers into calls on the legacy
 * engine. The constructor makes the instance known to the static accessors, which give nullptr
 * once it is closed or gone, while Get() makes a new one. A button that starts a modem command
 * goes through startGroup(), which prepares the engine's state and then dispatches. In the other
 * direction, the two timers report a missing reply back to Communication. Captions are not set at
 * construction but each time the window is activated.
 */
#include "Fenster1.h"

#include "App.h"
#include "Application.h"
#include "CheckBox.h"
#include "Communication.h"
#include "F_Quit.h"
#include "GlobalsAndUtils.h"
#include "IniFiles.h"
#include "MsgBox.h"
#include "PopupMenu.h"
#include "PushButton.h"
#include "Separator.h"
#include "StaticText.h"
#include "TimerControl.h"
#include "WindowControls.h"
#include "klStatedSerial.h"

#include <QColor>

namespace G = GlobalsAndUtils;

namespace {
// The window the static accessors serve. It does not own it: the constructor sets it and the
// destructor clears it.
Fenster1* current = nullptr;

rb::StaticText* label(rb::Window& w, const char* name, int left, int top, int width, int height) {
    return new rb::StaticText(w, {QString::fromLatin1(name), {left, top, width, height}});
}

// Starting a legacy group from a button: group, step 1, no reply, dispatch.
void startGroup(int32_t group, const QString& caller) {
    Communication::SetBefehl(group, caller);
    Communication::SetBefehlStep(1, caller);
    G::Response.clear();
    // Dispatch comes last, so the handler meets the new group at step 1 with an empty response and
    // not the reply left by an earlier command.
    Communication::Message_Handler();
}
}  // namespace

Fenster1::Fenster1() : rb::Window(QStringLiteral("Fenster1")) {
    current = this;
    SetTitle(QStringLiteral("HSCSD Settings"));
    SetSize(480, 245);
    SetBackColor(QColor(0xFF, 0xFF, 0xCC));
    label(*this, "StaticButtonInitModem", 0, 30, 130, 18)->SetAlignment(rb::StaticText::Align::Right);
    // Slot 0 is element 1 for callers of Serial1(). It runs at 38400 with CTS handshake, while
    // slot 1 further down runs at 57600 without it.
    mSerial1[0] = std::make_unique<klStatedSerial>();
    mSerial1[0]->SetBaud(rb::Serial::Baud38400);
    mSerial1[0]->SetXON(true);
    mSerial1[0]->SetCTS(true);
    mSerial1[0]->SetDTR(true);
    // Created switched off, so no time-out runs until other code sets the mode.
    mTimer1 = new rb::TimerControl(*this, {QStringLiteral("Timer1"), {0, 0, 0, 0}}, rb::Timer::ModeOff, 15000);
    mTimer1->Action = [this] { Timer1_Action(); };
    button("Label_Netzdienst", 0, 138, 130, 20, &Fenster1::Label_Netzdienst_Action);
    button("Label_Signalqualitaet", 0, 108, 130, 20, &Fenster1::Label_Signalqualitaet_Action);
    label(*this, "StatusAnzeige", 5, 228, 375, 14);
    new rb::Separator(*this, {QStringLiteral("Line1"), {-19, 221, 508, 1}});
    label(*this, "StaticTextModemName", 140, 6, 336, 18);
    button("PushButtonQuit", 390, 225, 86, 17, &Fenster1::PushButtonQuit_Action)
        ->SetCaption(QStringLiteral("Schließen"));
    button("ButtonOptionen", 0, 170, 130, 20, &Fenster1::ButtonOptionen_Action);
    label(*this, "Label_Protokoll", 30, 54, 100, 18)->SetAlignment(rb::StaticText::Align::Right);
    label(*this, "StaticTextModemstatus", 140, 30, 336, 18);
    label(*this, "StaticTextProtokoll", 140, 54, 336, 18);
    label(*this, "StaticTextPINnummer", 140, 78, 336, 18);
    label(*this, "StaticTextSendeQualitaet", 140, 89, 336, 17);
    label(*this, "StaticTextNetzdienst", 140, 140, 336, 18);
    label(*this, "StaticTextEinstellungen", 140, 172, 336, 16);
    auto* writeIni = button("PushButton1", 376, 174, 61, 14, &Fenster1::PushButton1_Action);
    writeIni->SetCaption(QStringLiteral("Write INI"));
    writeIni->SetVisible(false);
    label(*this, "Label_Geraet", 0, 6, 130, 18)->SetAlignment(rb::StaticText::Align::Right);
    auto* spare =
        new rb::PushButton(*this, {QStringLiteral("PushButton2"), {376, 193, 73, 20}}, QStringLiteral("Namenlos"));
    spare->SetVisible(false);
    auto* info =
        new rb::PushButton(*this, {QStringLiteral("PushButton3"), {369, 2, 107, 16}}, QStringLiteral("Info Status"));
    info->SetVisible(false);
    mSerial1[1] = std::make_unique<klStatedSerial>();
    mSerial1[1]->SetBaud(rb::Serial::Baud57600);
    mSerial1[1]->SetXON(true);
    mSerial1[1]->SetCTS(false);
    mSerial1[1]->SetDTR(true);
    label(*this, "StaticTextIMEIPort", 140, 200, 336, 18);
    auto* protocols = new rb::PopupMenu(*this, {QStringLiteral("PopupMenuProtokoll"), {0, 54, 20, 17}});
    protocols->SetVisible(false);
    protocols->SetEnabled(false);
    auto* os = label(*this, "Label_OSversion_long", 0, 200, 130, 18);
    os->SetText(QStringLiteral("Info:"));
    os->SetAlignment(rb::StaticText::Align::Right);
    label(*this, "Label_ButtonPINNUMMER", 0, 78, 130, 18)->SetAlignment(rb::StaticText::Align::Right);
    // Both buttons are hidden and disabled, so their actions are reached only by calling the
    // public methods directly.
    for (auto* b : {button("ButtonInitModem", 1, 29, 10, 20, &Fenster1::ButtonInitModem_Action),
                    button("ButtonPINNUMMER", 1, 78, 10, 20, &Fenster1::ButtonPINNUMMER_Action)}) {
        b->SetVisible(false);
        b->SetEnabled(false);
    }
    mWatchdog = new rb::TimerControl(*this, {QStringLiteral("TimerWrapMessageHandler"), {0, 0, 0, 0}},
                                     rb::Timer::ModeOff, 50000);
    mWatchdog->Action = [this] { TimerWrapMessageHandler_Action(); };
}

Fenster1::~Fenster1() {
    // The application may hold this window's watchdog as its deadlock timer. The pointer is
    // dropped here so that it does not outlive the window; a timer from elsewhere is left alone.
    if (App::mDeadlockTimer == mWatchdog) App::mDeadlockTimer = nullptr;
    // Get() may already have replaced a closed window by a new one. The late destruction of the
    // old one must then not clear the pointer to the new.
    if (current == this) current = nullptr;
}

Fenster1& Fenster1::Get() {
    // A closed window counts as none. The constructor stores the new instance in current, which is
    // why the result of new is not assigned to it here.
    if (!current || current->Closed()) {
        auto* made = new Fenster1();
        made->Open();
    }
    return *current;
}

Fenster1* Fenster1::Current() { return current && !current->Closed() ? current : nullptr; }

klStatedSerial* Fenster1::Serial1(int index) {
    Fenster1* w = Current();
    // The index counts from 1: 2 gives mSerial1[1], while 0 and 3 give nullptr. The caller gets a
    // borrowed pointer that ends with the window.
    if (!w || index < 1 || index > 2) return nullptr;
    return w->mSerial1[index - 1].get();
}

rb::TimerControl* Fenster1::Timer1() {
    Fenster1* w = Current();
    return w ? w->mTimer1 : nullptr;
}

rb::TimerControl* Fenster1::TimerWrapMessageHandler() {
    Fenster1* w = Current();
    return w ? w->mWatchdog : nullptr;
}

// Creates a button whose action runs only while the window is visible. The test sits in this
// wrapper, so code that calls an action method directly bypasses it.
rb::PushButton* Fenster1::button(const char* name, int left, int top, int width, int height,
                                 void (Fenster1::*action)()) {
    auto* b = new rb::PushButton(*this, {QString::fromLatin1(name), {left, top, width, height}});
    b->Action = [this, action] {
        if (Visible()) (this->*action)();
    };
    return b;
}

void Fenster1::Event_Open() {
    if (OpenAction) OpenAction();
}

void Fenster1::Event_Activate() {
    if (auto* main = WindowControls::find(QStringLiteral("Fenster6"))) main->SetTitle(G::texte(1));
    // Looks the name up both as a label and as a button and sets whichever exists, so one list
    // serves both kinds of control. With colon set, G::DP is appended to the text.
    const auto caption = [this](const char* name, int text, bool colon) {
        const QString value = G::texte(text) + (colon ? G::DP : QString());
        if (auto* l = Find<rb::StaticText>(QString::fromLatin1(name))) l->SetText(value);
        if (auto* b = Find<rb::PushButton>(QString::fromLatin1(name))) b->SetCaption(value);
    };
    caption("Label_Geraet", 2, false);
    caption("Label_Protokoll", 3, false);
    caption("StaticButtonInitModem", 4, true);
    caption("Label_ButtonPINNUMMER", 5, true);
    caption("Label_Signalqualitaet", 6, true);
    caption("Label_Netzdienst", 7, true);
    caption("ButtonOptionen", 8, true);
    caption("PushButtonQuit", 9, false);
}

void Fenster1::Event_EnableMenuItems() {
    // The application menu's About item is always available.
}

void Fenster1::Timer1_Action() {
    // Switched off before handing on, so one arming gives one time-out, and a new arming made
    // inside ReplyTimeUp() stays in force.
    mTimer1->SetMode(rb::Timer::ModeOff);
    Communication::ReplyTimeUp();
}

void Fenster1::TimerWrapMessageHandler_Action() { Communication::NoAnswer(); }

void Fenster1::Label_Netzdienst_Action() {
    // With the operator set by hand, or with COPS off and an OPS_ID_Info of exactly 10 characters,
    // no command is sent and the attached action takes over. The text is cleared first, so the
    // length test alone cannot succeed again until it is refilled.
    if (G::OPS_Manually || (!G::COPS && G::OPS_ID_Info.size() == 10)) {
        G::OPS_ID_Info.clear();
        if (OperatorChosenAction) OperatorChosenAction();
        return;
    }
    // COPS gets its saved value back before the dispatch, so group 5 starts from that setting.
    G::COPS = G::Save_COPS;
    startGroup(5, QStringLiteral("Fenster1.Label_Netzdienst.Action()"));
}

void Fenster1::Label_Signalqualitaet_Action() {
    startGroup(4, QStringLiteral("Fenster1.Label_Signalqualitaet.Action()"));
}

void Fenster1::PushButtonQuit_Action() { G::F_Quit(); }

void Fenster1::ButtonOptionen_Action() {
    // Acts only when the setting's first character is 1. Ticking the box runs the box's own action
    // in the main window; without that window nothing happens.
    if (!G::OPS_Manually_Info.startsWith(QLatin1Char('1'))) return;
    if (auto* box =
            WindowControls::control<rb::CheckBox>(QStringLiteral("Fenster6"), QStringLiteral("CheckBoxOPS_Manually")))
        box->SetValue(true);
}

void Fenster1::PushButton1_Action() {
    // Set before the call so that Write_INI() already sees it.
    G::Sichernsettings = 1;
    IniFiles::Write_INI();
}

void Fenster1::ButtonInitModem_Action() {
    // Stops a reply time-out still pending from an earlier command, so it cannot fire into the new
    // initialisation.
    mTimer1->SetMode(rb::Timer::ModeOff);
    if (auto* name = Find<rb::StaticText>(QStringLiteral("StaticTextModemName"))) name->SetText(QString());
    // Redraws now, so the old modem name is gone from the screen before the port check starts.
    Refresh();
    // A check that was never attached counts as failed: the application then ends with exit code 0
    // and group 1 is not started.
    if (!PortCheck || !PortCheck()) {
        if (rb::Application* app = rb::Application::Instance()) app->Quit(0);
        return;
    }
    startGroup(1, QStringLiteral("Fenster1.ButtonInitModem.Action()"));
}

void Fenster1::ButtonPINNUMMER_Action() { startGroup(2, QStringLiteral("Fenster1.ButtonPINNUMMER.Action()")); }
