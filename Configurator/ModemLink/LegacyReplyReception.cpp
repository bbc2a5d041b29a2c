#include "LegacyReplyReception.h"

#include "App.h"
#include "CheckBox.h"
#include "Communication.h"
#include "Fenster1.h"
#include "GlobalsAndUtils.h"
#include "ReceiveStrFilter.h"
#include "SecretMask.h"
#include "StaticText.h"
#include "Text.h"
#include "TimerControl.h"
#include "ToleratedErrors.h"
#include "WindowControls.h"
#include "klPhone.h"
#include "klStatedSerial.h"

#include <QPointer>

namespace LegacyReplyReception {

namespace G = GlobalsAndUtils;
using Communication::EmpfString;

namespace {

bool has(const QString& text, const QString& part) { return rb::InStr(text, part) > 0; }

void setAside() {
    EmpfString.clear();
    G::Response = QStringLiteral("SERIALDATAEMPTY");
}

void showInBlindlabel() {
    if (auto* label = WindowControls::control<rb::StaticText>(QStringLiteral("Fenster6"), QStringLiteral("Blindlabel")))
        label->SetText(SecretMask::maskSecrets(EmpfString));
}

// A no-signal or no-service reply: set aside until the limit, then handed on as "LEER".
void count() {
    ++G::OPS_Count;
    if (G::OPS_Count < G::OPS_Count_max) {
        setAside();
    } else {
        EmpfString = QStringLiteral("LEER");
        G::Response = QStringLiteral("SERIALDATA");
    }
}

bool isAircard875() {
    return App::mPhone && App::mPhone->sklDev &&
           App::mPhone->sklDev->IsModel(QStringLiteral("DEVICE_SIERRA_WIRELESS_AIRCARD_875"));
}

void expectedAnswerCheck() {
    const DeviceFamily::Traits& family = G::Family();
    if (!family.checksExpectedAnswer) return;
    if (G::Response != QStringLiteral("SERIALDATA")) return;
    if (has(EmpfString, QStringLiteral("+STC: "))) {
        EmpfString = rb::ReplaceAll(EmpfString, QStringLiteral("+STC: 81"), QString());
        EmpfString = rb::ReplaceAll(EmpfString, QStringLiteral("+STC: 25"), QString());
    }
    if (G::recvStrFilter) EmpfString = G::recvStrFilter->filterGarbage(EmpfString);
    if (!has(EmpfString, Communication::AntwortString)) {
        if (!has(EmpfString, Communication::ERR)) setAside();
        return;
    }
    if (has(EmpfString, QStringLiteral("+CSQ: 99,99"))) {
        count();
        return;
    }
    if (!has(G::SendeString, QStringLiteral("+COPS?"))) return;
    const bool limitedFamily = family.limitedServiceCounts || has(G::Modem_Name, QStringLiteral("Braiden"));
    if (limitedFamily &&
        (has(EmpfString, QStringLiteral("limited service")) || has(EmpfString, QStringLiteral("no service")))) {
        count();
        return;
    }
    if (const int p = rb::InStr(EmpfString, QStringLiteral("OSBM: ")); p > 0)
        G::OSBM_RC = rb::Mid(EmpfString, p + 6, 1);
    if (has(EmpfString, QStringLiteral("NO SERVICE")) || has(EmpfString, QStringLiteral("+COPS: 0") + G::CR)) count();
}

}  // namespace

void run(klStatedSerial& port) {
    // A quit taken during a wait closes the port's window: the port is gone then.
    const QPointer<klStatedSerial> alive(&port);
    const auto wait = [&alive](double seconds) {
        Communication::F_wait(seconds);
        return !alive.isNull();
    };
    // The reply is given its time to come in, but one the modem has ended is read at once.
    const auto waitForReply = [&alive](double seconds) {
        Communication::F_waitForReply(seconds);
        return !alive.isNull();
    };
    G::Response = QStringLiteral("SERIALDATA");
    if (auto* timer1 = Fenster1::Timer1()) timer1->SetMode(rb::Timer::ModeOff);
    if (!waitForReply(2)) return;
    EmpfString = port.ReadAll();
    showInBlindlabel();

    const double rereadWaits[] = {1, 1, 2};
    for (double seconds : rereadWaits) {
        if (G::M_ERROR) break;
        ProbeModem::Check_ERROR();
        if (G::M_ERROR || !EmpfString.isEmpty()) break;
        if (!waitForReply(seconds)) return;
        EmpfString = port.ReadAll();
        if (seconds == 2 && EmpfString.isEmpty()) G::Response = QStringLiteral("SERIALDATAEMPTY");
    }

    ProbeModem::Check_ERROR();
    if (const char* tolerated = G::Family().errorToleratedInCommand;
        G::M_ERROR && tolerated && has(G::SendeString, QString::fromLatin1(tolerated)))
        EmpfString = G::AOK;

    expectedAnswerCheck();

    const bool operatorQuery = has(G::SendeString, QStringLiteral("+COPS?"));
    if ((G::Family().waitsForRegistration || isAircard875()) && G::Response == QStringLiteral("SERIALDATA") &&
        operatorQuery && G::OPS_Count < G::OPS_Count_max) {
        ++G::OPS_Count;
        if (!has(EmpfString, QStringLiteral("+Cops: 0,")) && !has(EmpfString, QStringLiteral("+Cops: 1,"))) {
            if (!wait(20)) return;
            setAside();
        }
    }

    if (G::Family().cmeErrorMeansManual && G::Response == QStringLiteral("SERIALDATA")) {
        if (!operatorQuery) {
            if (G::Family().waitsOnSearch && has(EmpfString, QStringLiteral("CIND: 5,0"))) {
                if (!wait(1)) return;
                setAside();
            }
        } else {
            if (has(EmpfString, QStringLiteral("+CME"))) {
                EmpfString.clear();
                G::OPS_Manually = true;
                if (auto* box = WindowControls::control<rb::CheckBox>(QStringLiteral("Fenster6"),
                                                                      QStringLiteral("CheckBoxOPS_Manually")))
                    box->SetValue(true);
                G::Response.clear();
            }
            if (G::Family().waitsOnSearch && has(EmpfString, QStringLiteral("creg: 0,4"))) {
                if (!wait(1)) return;
                setAside();
            }
        }
    }

    if (G::Family().echoesCommand && has(G::SendeString, Communication::AntwortString)) {
        Communication::AntwortString = G::AOK;
        setAside();
    }

    showInBlindlabel();
    // The port went away while the reply was read: its loss ends the group, not this
    // reply, which may be cut short.
    if (!alive || !port.IsOpen()) return;
    Communication::Message_Handler();
}

}  // namespace LegacyReplyReception
