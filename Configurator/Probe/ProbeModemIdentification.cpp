// The identification sequence (command group 1).
#include "ProbeModem.h"

#include "App.h"
#include "Application.h"
#include "Communication.h"
#include "DialupNetwork.h"
#include "F_Quit.h"
#include "Fenster1.h"
#include "Fenster6.h"
#include "GlobalsAndUtils.h"
#include "MainWindowCaptions.h"
#include "MakerDispatch.h"
#include "MsgBox.h"
#include "Preferences.h"
#include "StaticText.h"
#include "Text.h"
#include "WindowControls.h"
#include "klPhone.h"
#include "phoneFactory.h"

#include <QDebug>
#include <exception>

namespace ProbeModem {
namespace {

namespace G = GlobalsAndUtils;
using Communication::EmpfString;

const QString kMain = QStringLiteral("Fenster6");
const QString kCaller = QStringLiteral("ProbeModem.Init_Modem()");
constexpr int32_t kDefaultEmptyReplyLimit = 3;
constexpr int32_t kResetTimeoutMs = 17500;

// Empty replies in a row to the current step.
int32_t emptyReplies = 0;

bool has(const QString& text, const char* part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); }

int32_t emptyReplyLimit() {
    if (App::Preferences) {
        const QString text = App::Preferences->getValue(QStringLiteral("EmptyReplyLimit"));
        if (rb::ValInt(text) > 0) return rb::ValInt(text);
    }
    return kDefaultEmptyReplyLimit;
}

rb::Window* mainWindow() { return WindowControls::get(kMain); }

void redrawMain() {
    if (rb::Window* w = mainWindow()) w->Refresh();
}

void showArrows(int index, bool visible) {
    if (auto* a = WindowControls::control<rb::Control>(kMain, QStringLiteral("ChasingArrows1"), index))
        a->SetVisible(visible);
}

void setLabel(const char* name, const QString& text) {
    if (auto* label = WindowControls::control<rb::StaticText>(kMain, QString::fromLatin1(name))) label->SetText(text);
}

void send(const QString& command, int32_t timeoutMs) {
    Communication::AntwortString = G::AOK;
    G::SendeString = command;
    if (timeoutMs > 0) G::Timeout = timeoutMs;
    Communication::Send_ToModem();
}

void fail(int32_t step) {
    Communication::SetBefehlStep(-step, kCaller);
    G::ErrorCode = QString::number(Communication::GetBefehl()) + QStringLiteral(",") + QString::number(-step);
}

// Phase A: the event decides whether the step stays, moves on or fails.
void judge() {
    const int32_t step = Communication::GetBefehlStep();
    if (G::Response == QLatin1String("SERIALDATAEMPTY")) {
        // A line that keeps answering nothing counts as a device that does not answer.
        if (++emptyReplies > emptyReplyLimit()) {
            emptyReplies = 0;
            fail(step);
            return;
        }
        Communication::F_wait(2);
        return;
    }
    emptyReplies = 0;
    if (G::Response == QLatin1String("SERIALDATA")) {
        if (!EmpfString.contains(Communication::AntwortString, Qt::CaseInsensitive))
            fail(step);
        else if (G::CountTries < 2 && EmpfString.toUpper().contains(QLatin1String("MOTOROLA")))
            Communication::F_Tries();
        else
            Communication::SetBefehlStep(step + 1, kCaller);
    } else if (G::Response == QLatin1String("TIMEOUT")) {
        fail(step);
    }
}

void radioOn() {
    // The goal of this step stands before anything can be judged against it.
    Communication::AntwortString = G::AOK;
    // The captions belong to the configurator's own main window.
    if (dynamic_cast<Fenster6*>(WindowControls::get(kMain))) G::Make_Caption_TextFont();
    if (G::FirstRun == 1) showArrows(0, true);
    if (rb::Window* w = mainWindow()) {
        w->Refresh();
        w->Show();
    }
    Communication::F_wait(2);
    if (has(G::Port.value(0), "Control")) {
        // The control port of an Ostran card: reset the card and end. The reply time-out
        // outlasts the wait, so that the quit comes after the message.
        send(QStringLiteral("AT_OIFC=3,,,;_ORESET") + G::CR, kResetTimeoutMs);
        Communication::F_wait(3);
        rb::MsgBox(G::texte(1011));
        App::quit_immediately = -100;
        return;
    }
    send(App::mPhone->getATplusCFUNCommand() + G::AT_CR, 17500);
}

void identityQuery() {
    Communication::F_wait(1);
    send(App::mPhone->getATI3plusCGSNCommand() + G::AT_CR, 15000);
}

// Some Kessin phones answer the model query only in its V.250 form.
void kessinModelWord(const QString& reply) {
    const qsizetype p = reply.indexOf(QLatin1String("Kessin "), 0, Qt::CaseInsensitive);
    if (p < 0) return;
    const QString rest = reply.mid(p + 1);
    if (has(rest, "Y115") || has(rest, "Y175")) return;
    for (const char* word : {"USB WMC Modem", "Bluetooth Modem", "Y107", "Y109", "Y113", "Y120", "Y121", "Y122", "Y131",
                             "Y153", "Y159", "Y176", "Y177"}) {
        if (has(rest, word)) {
            G::GMM = QStringLiteral("+GMM");
            return;
        }
    }
}

void identityQueryAnswered() {
    const QString reply = EmpfString;
    setLabel("StaticTextModemstatus", G::texte(31));
    redrawMain();
    if (has(reply, "DMA")) {
        DialupNetwork::Make_xDMA();
    } else {
        App::mPhone->extraktAndSetImeiNr(reply);
    }
    kessinModelWord(reply);
    Communication::F_wait(1);
    G::Timeout = 15000;
    App::mPhone = phoneFactory().createPhone(reply);
    if (has(reply, "NOKIA 9300"))
        send(QStringLiteral("ATI2") + G::GMI + G::SK + G::GMM + G::AT_CR, 0);
    else
        send(App::mPhone->getGMR_GMI_GMM(), 0);
}

void familyCommand() {
    G::Timeout_store = G::Timeout;
    send(QString::fromLatin1(G::Family().firstInitCommand) + G::AT_CR, 9000);
    G::Timeout = G::Timeout_store;
}

void unsupported() {
    setLabel("StaticTextModemstatus", G::texte(33));
    rb::MsgBox(G::texteWithCode(34, G::ErrorCode));
    rb::MsgBox(G::texte(35));
    G::F_Quit();
}

void identify() {
    if (G::Response == QLatin1String("SERIALDATAEMPTY")) {
        // Nothing new to parse: only the family command goes out again.
        familyCommand();
        return;
    }
    App::mPhone->extractGMR_GMI_GMM(EmpfString);
    if ((G::BRAND + G::MODEL).size() < 40) {
        showArrows(0, false);
        setLabel("StaticTextModemstatus", G::BRAND + G::PKT + G::MODEL);
        if (G::FirstRun == 1) showArrows(1, true);
        redrawMain();
    } else if (G::MODEL.contains(QLatin1String("MODEL="))) {
        G::MODEL = rb::NthField(G::MODEL, QStringLiteral("="), 2);
    }
    G::Timeout = 9000;
    Communication::AntwortString = G::AOK;
    Make_ModemParameters();
    if (G::Modem_found == 1) {
        G::Status = 2;
        familyCommand();
    } else if (MakerDispatch::Refused()) {
        // The refusal has told the user and asked the program to quit: nothing more is sent.
        G::F_Quit();
    } else {
        unsupported();
    }
}

void handOver() {
    G::Status = 3;
    const QString echo = QStringLiteral("AT+CGMR;+CGMI;+CGMM");
    if (G::FIRMWARE.startsWith(echo, Qt::CaseInsensitive)) G::FIRMWARE = G::FIRMWARE.mid(echo.size());
    setLabel("StaticTextFirmwareversion", G::FIRMWARE + G::PKT + G::BRAND + G::PKT + G::MODEL);
    G::UebertragungsparameterIndex_Store = G::UebertragungsparameterIndex;
    G::UebertragungsparameterIndex = G::ReadStatus2.isEmpty() ? 0 : rb::ValInt(G::ReadStatus2);
    Communication::SetBefehl(2, kCaller);
    G::Response.clear();
    Communication::SetBefehlStep(1, kCaller);
    Communication::Message_Handler();
}

void noAnswer() {
    if (auto* status =
            Fenster1::Current() ? Fenster1::Current()->Find<rb::StaticText>(QStringLiteral("StatusAnzeige")) : nullptr)
        status->SetText(QString());
    rb::MsgBox(G::texte(38));
    rb::MsgBox(G::texte(35));
    if (rb::Application* app = rb::Application::Instance()) app->Quit(0);
}

// Phase B: the step that is now current.
void perform() {
    switch (Communication::GetBefehlStep()) {
    case 1: radioOn(); break;
    case 2: identityQuery(); break;
    case 3: identityQueryAnswered(); break;
    case 4: identify(); break;
    case 5:
        G::Status = 3;
        Init_Modem();
        break;
    case 6: handOver(); break;
    case 0:
        rb::MsgBox(G::texteWithCode(34, G::ErrorCode.isEmpty() ? QString() : QStringLiteral("->") + G::ErrorCode));
        break;
    case -1: noAnswer(); break;
    // Nothing would start the engine again: the user is told now that the modem does not
    // answer.
    case -3: Communication::NoAnswer(); break;
    default:
        // A device whose answers keep failing is not asked again for ever.
        Communication::CountRestart();
        if (Communication::TimeoutLimitReached()) {
            Communication::NoAnswer();
            break;
        }
        Communication::SetBefehl(1, kCaller);
        Communication::SetBefehlStep(1, kCaller);
        G::Response.clear();
        break;
    }
}

}  // namespace

void Init_Modem() {
    G::Net_Type = 0;
    G::Modem_found = 0;
    try {
        judge();
        perform();
    } catch (const std::exception& error) {
        qWarning().noquote() << "Modem identification step failed:" << error.what();
    }
}

void reset() { emptyReplies = 0; }

}  // namespace ProbeModem
