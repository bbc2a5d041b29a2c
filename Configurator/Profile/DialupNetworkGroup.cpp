// Command group 3: the transmission parameters of the chosen mode.
#include "DialupNetwork.h"

#include "App.h"
#include "BearerCaptions.h"
#include "CONST_SPEED.h"
#include "ChasingArrows.h"
#include "Communication.h"
#include "Editions.h"
#include "Fenster6.h"
#include "GSMNetworks.h"
#include "GlobalsAndUtils.h"
#include "ModulUtils.h"
#include "MsgBox.h"
#include "ProbeModem.h"
#include "RadioButton.h"
#include "StaticText.h"
#include "Text.h"
#include "WindowControls.h"
#include "appPreferences.h"

#include <exception>

namespace DialupNetwork {
namespace {

namespace G = GlobalsAndUtils;
using Communication::EmpfString;

const QString kMain = QStringLiteral("Fenster6");
const QString kCaller = QStringLiteral("DialupNetwork.Make_Uebertragungsparameter()");
constexpr int32_t kGroup = 3;
constexpr int32_t kPacketMode = 17;
// Speed-button masks of setProtokoll: bits 0 and 17 for preset edition 6606, else bits 0-23.
constexpr int32_t kPresetEditionModes = 0x20001;
constexpr int32_t kAllModes = 0xFFFFFF;

// Sends in a row that got no usable answer, since the run began: a modem that stays
// silent must not hold the configurator for ever.
int32_t unanswered = 0;

bool is(const QString& text, const char* word) { return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }

// Without a preferences object the edition counts as 0, which matches none of the special editions
// tested below.
int32_t presetEdition() { return App::appPreferences ? App::appPreferences->GetPresetEdition() : 0; }

rb::Window* mainWindow() { return WindowControls::get(kMain); }

void redrawMain() {
    if (rb::Window* w = mainWindow()) w->Refresh();
}

void clearBlindlabel() {
    if (auto* label = WindowControls::control<rb::StaticText>(kMain, QStringLiteral("Blindlabel"))) label->SetText({});
}

rb::RadioButton* speedButton(int32_t mode) {
    return WindowControls::control<rb::RadioButton>(kMain, QStringLiteral("ButtonUebertragungsart1"), mode);
}

void showArrows(int index, bool visible) {
    if (auto* arrows = WindowControls::control<rb::ChasingArrows>(kMain, QStringLiteral("ChasingArrows1"), index))
        arrows->SetVisible(visible);
}

// The text before the first "(", the blank in front of it kept.
QString beforeParenthesis(const QString& text) {
    // A text without a parenthesis comes back whole, so cutting the same caption twice does no
    // harm.
    const qsizetype at = text.indexOf(QLatin1Char('('));
    return at < 0 ? text : text.left(at);
}

void fail(int32_t step) {
    // The negated step selects the error branch in perform: a failure in step 1 gives step -1 and
    // the error code "3,-1".
    Communication::SetBefehlStep(-step, kCaller);
    G::ErrorCode = QString::number(kGroup) + QStringLiteral(",") + QString::number(-step);
}

// What the engine last saw decides whether the step stays, moves on or fails.
void judge() {
    // Runs before perform on each call, so the step set here is the one carried out in the same
    // call. A Response that matches none of the branches leaves the step as it is, and perform
    // repeats it.
    const int32_t step = Communication::GetBefehlStep();
    if (is(G::Response, "SERIALDATA")) {
        unanswered = 0;
        // The answer only has to contain the expected text, since echo or other lines may surround
        // it. In step 1 a match leads to step 2, accepted; other data leads to step -1, refused.
        if (EmpfString.contains(Communication::AntwortString, Qt::CaseInsensitive)) {
            Communication::SetBefehlStep(step + 1, kCaller);
            G::REPEAT = 99;
        } else {
            fail(step);
            ++G::REPEAT;
        }
    } else if (is(G::Response, "SERIALDATAEMPTY") || is(G::Response, "TIMEOUT")) {
        ++G::REPEAT;
        // Below the limit the step stays, so perform sends the command again after the wait. With
        // a limit of 3, two silent sends are repeated and the third fails. The counter is cleared
        // so that the next run starts from zero.
        if (++unanswered >= Communication::StepTimeoutLimit()) {
            unanswered = 0;
            fail(step);
            return;
        }
        Communication::F_wait(1);
    } else if (G::Response.isEmpty()) {
        // An empty Response means that no answer is there to be judged, as on entry into the
        // group, so the count of silent sends starts afresh.
        unanswered = 0;
        ++G::REPEAT;
    }
}

// The saved mode when the device offers it, else packet data.
void chooseStartupMode() {
    int32_t mode = G::ReadStatus2.isEmpty() ? kPacketMode : rb::ValInt(G::ReadStatus2);
    // The range test has to come first, because shifting a 32-bit value by 32 or more, or by a
    // negative count, is undefined. With the mask 0x20001 a saved mode 2 finds its bit clear and
    // becomes 17, while mode 0 is kept.
    const bool offered = mode >= 0 && mode < 32 && ((CONST_SPEED::ConvertFromList(G::index_list) >> mode) & 1);
    if (!offered) mode = kPacketMode;
    // The former index is kept before it is overwritten, because signalCheckFollows compares the
    // two to see whether the mode has changed.
    G::UebertragungsparameterIndex_Store = G::UebertragungsparameterIndex;
    G::UebertragungsparameterIndex = mode;
    G::EinstellungHSCSDUebertragungsart = mode;
    if (mode == kPacketMode)
        if (auto* button = speedButton(kPacketMode)) button->SetValue(true);
}

void sendInitCommand() {
    G::Timeout = G::Family().transmissionTimeoutMs;
    if (G::FirstRun == 1) {
        // judge has already raised REPEAT, so a run that starts at 0 arrives here with 1. Repeats
        // after silence arrive with 2 or more and skip the choice, as a second one would overwrite
        // the stored former index with the new one.
        if (G::REPEAT < 2) chooseStartupMode();
        G::Config_Fenster();
    }
    ProbeModem::Make_AT_ADD_INIT();
    // judge compares the next answer with this text, so it must be set before the command goes
    // out. It includes the CR.
    Communication::AntwortString = G::AOK;
    Communication::Send_ToModem();
    clearBlindlabel();
    redrawMain();
}

// After the start-up the signal check follows only while nothing has changed that the
// network service check would have to see first.
bool signalCheckFollows() {
    if (G::ModemInitialisiert != 0) return false;
    if (G::Status < 99) return true;
    // Reached only with Status at 99 or above. A new mode, another operator or a filled VPN_CID is
    // enough to end the group without the signal check.
    const bool changed = G::UebertragungsparameterIndex != G::UebertragungsparameterIndex_Store ||
                         GSMNetworks::GetOPS_ID() != G::OPS_ID_Store || !G::VPN_CID.isEmpty();
    return !changed;
}

void accepted() {
    clearBlindlabel();
    showArrows(1, false);
    // Only the display text is wanted; nothing is sent.
    if (G::Anzeige.isEmpty()) ProbeModem::Make_AT_ADD_INIT();
    // Passes the global caption by reference, and setProtokoll may shorten that same global.
    setProtokoll(G::Anzeige, G::index_list);
    redrawMain();
    if (!signalCheckFollows()) {
        Communication::SetBefehl(0, kCaller);
        return;
    }
    // Cleared so that the acceptance of the init command is not judged again as an answer in group
    // 4, whose first step is started from here without waiting for another call.
    G::Response.clear();
    Communication::SetBefehl(4, kCaller);
    Communication::SetBefehlStep(1, kCaller);
    Communication::Message_Handler();
}

void refused() {
    clearBlindlabel();
    redrawMain();
    rb::MsgBox(G::texte(388) + G::ErrorCode);
    // The selection goes back to the button of mode 0, since the modem did not take the chosen
    // one.
    if (auto* button = speedButton(0)) button->SetValue(true);
}

void perform() {
    // Steps 1 and 2 are the normal course and -1 is the refusal of step 1. Step 3 only ends the
    // group, and the remaining values just show a message with the error code.
    switch (Communication::GetBefehlStep()) {
    case 1: sendInitCommand(); break;
    case 2: accepted(); break;
    case 3: Communication::SetBefehl(0, kCaller); break;
    case 0: rb::MsgBox(G::texte(75) + G::ErrorCode); break;
    case -1: refused(); break;
    default: rb::MsgBox(G::texte(58) + G::ErrorCode); break;
    }
}

}  // namespace

void Make_Uebertragungsparameter() {
    try {
        // The port is switched on before anything is judged, as perform may send in the same call.
        Communication::F_Port_On();
        judge();
        perform();
    } catch (const std::exception&) {
        ModulUtils::debugmsg(QStringLiteral("Exception in UeParameter"));
    }
}

void setProtokoll(const QString& caption, const QString& speedList) {
    const int32_t edition = presetEdition();
    QString shown = caption;
    if (edition == 6605) {
        shown = beforeParenthesis(caption);
        // When accepted is the caller, caption refers to G::Anzeige itself and reads the shortened
        // text from here on. The copy in shown does not depend on it.
        G::Anzeige = shown;
        if (auto* button = speedButton(kPacketMode)) button->SetCaption(beforeParenthesis(button->Caption()));
    }
    if (auto* label = WindowControls::control<rb::StaticText>(kMain, QStringLiteral("StaticTextProtokoll")))
        label->SetText(shown);
    if (G::FirstRun == 1 && G::CSQ) showArrows(2, true);
    // The speed buttons are rebuilt only with FirstRun at 0; the cast gives null when the main
    // window is missing or of another class, and the rebuild is then left out.
    if (G::FirstRun == 0) {
        if (auto* window = dynamic_cast<Fenster6*>(mainWindow())) {
            const int32_t modes = edition == 6606 ? kPresetEditionModes : kAllModes;
            Editions::CreateSpeedButtons(speedList, *window, modes, 0, modes, 0);
        }
    }
}

void registerGroup() { Communication::registerGroup(kGroup, Make_Uebertragungsparameter); }

}  // namespace DialupNetwork
