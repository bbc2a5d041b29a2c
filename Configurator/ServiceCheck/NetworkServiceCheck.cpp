#include "NetworkServiceCheck.h"

#include "App.h"
#include "Communication.h"
#include "EditField.h"
#include "F_Quit.h"
#include "Fenster6.h"
#include "FensterRCBand.h"
#include "GlobalsAndUtils.h"
#include "ModemChoices.h"
#include "ModulUtils.h"
#include "MsgBox.h"
#include "NetworkSelection.h"
#include "Preferences.h"
#include "ProbeModem.h"
#include "Text.h"
#include "TimerControl.h"
#include "WatchdogPause.h"
#include "WindowControls.h"
#include "klConnectionInfo.h"
#include "klPhone.h"

namespace GSMNetworks {

namespace G = GlobalsAndUtils;

namespace {

constexpr int32_t kGroup = 5;
const QString kCaller = QStringLiteral("GSMNetworks.Check_Netzdienst()");
// The IMSI query's time-out; the modem answers it within seconds, but the send itself
// waits one second before and after the command.
constexpr int32_t kImsiTimeoutMs = 60000;

bool has(const QString& text, const QString& part) { return rb::InStr(text, part) > 0; }

int32_t step() { return Communication::GetBefehlStep(); }
void setStep(int32_t s) { Communication::SetBefehlStep(s, kCaller); }

void send(const QString& command, int32_t timeoutMs) {
    G::SendeString = command + G::AT_CR;
    G::Timeout = timeoutMs;
    Communication::AntwortString = G::AOK;
    Communication::Send_ToModem();
}

void showBandWindow() {
    WatchdogPause pause;
    FensterRCBand& band = FensterRCBand::Get();
    band.SetVisible(true);
    band.ShowModal();
}

void message(const QString& text) {
    WatchdogPause pause;
    rb::MsgBox(text);
}

// The band must change: the program quits so the card starts on the new band.
void quitForBand() {
    message(G::texte(162));
    App::quit_immediately = -10;
    G::F_Quit();
}

// Reply rule 2: the band window when the Command key was held at launch and the card has
// reported its band. False: the pass ends here.
bool bandChoiceOnRequest() {
    if (!G::Family().bandCommands || !App::bCommandKeyPressedAtStartTime || G::OSBM_RC.isEmpty()) return true;
    const QString reported = G::OSBM_RC;
    showBandWindow();
    G::Config_RC_Band();
    if (reported != G::OSBM) quitForBand();
    App::bCommandKeyPressedAtStartTime = false;
    setStep(1);
    // The nested pass judges no reply yet: the card's answer to the band command resumes
    // the sequence.
    Communication::EmpfString = QStringLiteral("LEER");
    G::Response = QStringLiteral("SERIALDATA");
    Check_Netzdienst();
    return false;
}

// Reply rule 3: the modem link counted too many no-service answers. True when it applied.
bool noService() {
    if (!(G::CSQ || has(G::Modem_Name, QStringLiteral("Y124"))) || !has(G::SendeString, QStringLiteral("COPS")) ||
        Communication::EmpfString != QStringLiteral("LEER"))
        return false;
    const bool signal = has(G::SignalQuality, QStringLiteral("%"));
    if (G::Family().bandCommands && signal) {
        // A signal but no service: the card is on the wrong band.
        showBandWindow();
        G::Config_RC_Band();
        quitForBand();
    } else if (G::Family().manualSelectionOnNoService || !signal) {
        setStep(2);
        Fenster6::setTicked("CheckBoxOPS_Manually", true);
        if (NetworkSelection* controller = Fenster6::networkSelection ? Fenster6::networkSelection() : nullptr)
            controller->iEvent(13);
    }
    return true;
}

void failStep() {
    setStep(-step());
    G::ErrorCode = QString::number(Communication::GetBefehl()) + QLatin1Char(',') + QString::number(step());
}

// False when the pass ends after the reply rules.
bool applyReplyRules() {
    if (step() == -1) setStep(1);
    if (!bandChoiceOnRequest()) return false;
    if (noService()) return true;
    if (!has(Communication::EmpfString, Communication::AntwortString))
        failStep();
    else
        setStep(step() + 1);
    return true;
}

bool nameHolds(const char* part) { return has(G::Modem_Name, QString::fromLatin1(part)); }

// The operator query of the device: first matching row.
void sendOperatorQuery() {
    const QString combined = QStringLiteral("AT+COPS=3,2;+COPS?;+creg?;+cimi");
    const bool roamingQuery = G::Force_OPS_Num && G::Roaming;
    const int32_t modemId = App::mPhone ? App::mPhone->mModemID : 0;
    const DeviceFamily::RoamingQuery query = roamingQuery ? G::Family().roamingQuery : DeviceFamily::RoamingQuery::None;
    using DeviceFamily::RoamingQuery;
    if (App::mPhone && !App::mPhone->mCOPS && G::OPS_Manually)
        send(QStringLiteral("AT") + G::GMM, 5000);
    else if (query == RoamingQuery::OstranBand && !nameHolds("EDGE") && !nameHolds("BRAIDEN") && !nameHolds("3G"))
        send(QStringLiteral("AT_OSBM?;+COPS=3,2;+COPS?;+creg?;+cimi"), 15000);
    else if (query == RoamingQuery::KessinEbse)
        send(QStringLiteral("AT*EBSE=4+COPS=3,2;+COPS?;+creg?;+cimi"), 15000);
    else if (query == RoamingQuery::OstranBand || query == RoamingQuery::Combined)
        send(combined, 15000);
    else if (roamingQuery && modemId == 1503)
        send(combined, 50000);
    else if (query == RoamingQuery::CombinedAfterMerlin)
        send(combined, 15000);
    else if (G::Force_OPS_Num)
        send(QStringLiteral("AT+COPS=3,2;+COPS?"), 5000);
    else
        send(QStringLiteral("AT+COPS?"), 5000);
}

void stepImsi() {
    registeredNetworkAsked = false;
    if (App::mPhone) App::mPhone->extraktAndSetImsiNr(Communication::EmpfString);
    if (G::SchnittstellenGeraet == 5) {
        Communication::SetBefehl(0, kCaller);
        return;
    }
    if (Fenster6* main = Fenster6::Reach()) {
        main->setConnectionSettingsData_Visible(true);
        main->setConnectionSettingsData_Text(G::texte(42), 0, true);
    }
    Fenster6::redraw();
    sendOperatorQuery();
}

// The answer to "+COPS=3,2;+COPS?" (false: an error or none): its number, or the SIM's.
// The sequence then rests at step 4, where further replies send nothing.
void registeredNetworkAnswered(bool answered) {
    registeredNetworkAsked = false;
    setStep(4);
    evaluateNetworkOfSim(answered ? answeredNetwork(Communication::EmpfString) : QString());
    Fenster6::setNetworkCheckBusy(false);
}

void runStep() {
    switch (step()) {
    case 0: message(G::texteWithCode(41, G::ErrorCode)); break;
    case 1:
        Fenster6::setNetworkCheckBusy(true);
        Fenster6::redraw();
        send(QStringLiteral("AT+cimi"), kImsiTimeoutMs);
        Communication::F_wait(1);
        break;
    case 2: stepImsi(); break;
    case 3:
        // The answer to the registered network's number is awaited.
        if (registeredNetworkAsked) break;
        get_ops();
        if (!registeredNetworkAsked) Fenster6::setNetworkCheckBusy(false);
        if (G::FirstRun == 1) G::FirstRun = 0;
        break;
    case 4:
    case -3:
        if (registeredNetworkAsked) registeredNetworkAnswered(step() == 4);
        break;
    default: break;
    }
}

// A modem that never answers a query: the step fails once, the user is told, the engine
// goes idle.
bool timedOutForGood() {
    if (G::Response != QStringLiteral("TIMEOUT") || (step() != 1 && step() != 2) ||
        !Communication::TimeoutLimitReached())
        return false;
    failStep();
    Communication::SetBefehl(0, kCaller);
    Fenster6::setNetworkCheckBusy(false);
    message(G::texteWithCode(41, G::ErrorCode));
    return true;
}

void closingActions() {
    if (G::Status < 6 || G::Status > 9) return;
    if (G::EinstellungModemAutomatischInitialisieren == 1) {
        G::ModemInitialisiert = 1;
        ProbeModem::Make_Init_fertig();
        if (initialisationEnded) initialisationEnded();
        if (G::EinstellungAutoClose == 1) G::F_Quit();
    }
    if (App::ConnectionInfo && App::ConnectionInfo->IsInRoaming()) return;
    if (!App::Preferences) return;
    const QString key = QStringLiteral("DisclosureTriangleRoaming");
    if (!App::Preferences->getItem(key)) App::Preferences->add(key, QStringLiteral("false"), false);
    Fenster6::setTicked("CheckBoxRoamingPref", App::Preferences->getValue(key) == QStringLiteral("true"));
}

void fillEmptyImei() {
    auto* imei = WindowControls::control<rb::EditField>(QStringLiteral("Fenster6"), QStringLiteral("staticTextImei"));
    if (imei && imei->Text().isEmpty()) imei->SetText(ModulUtils::getMacAdress());
}

}  // namespace

void Check_Netzdienst() {
    if (App::quit_immediately < 0) return;
    if (G::Response == QStringLiteral("SERIALDATA") && !applyReplyRules()) return;
    if (timedOutForGood()) return;
    // A phone that does not answer the question of its network's number: the SIM's.
    if (G::Response == QStringLiteral("TIMEOUT") && registeredNetworkAsked && step() == 3)
        registeredNetworkAnswered(false);
    if (Communication::GetBefehl() != 0) runStep();
    // The user may have quit at a question of the step.
    if (App::quit_immediately < 0 || G::Quitting()) return;
    closingActions();
    fillEmptyImei();
}

bool askRegisteredNetwork() {
    if (Communication::GetBefehl() != kGroup || step() != 3 || registeredNetworkAsked) return false;
    registeredNetworkAsked = true;
    send(QStringLiteral("AT+COPS=3,2;+COPS?"), 5000);
    return true;
}

void registerGroup() {
    Communication::registerGroup(kGroup, [] {
        // The watchdog gives the network check five minutes.
        if (App::mDeadlockTimer) {
            App::mDeadlockTimer->SetPeriod(300000);
            App::mDeadlockTimer->Reset();
        }
        Fenster6::setNetworkCheckBusy(true);
        Check_Netzdienst();
    });
    // A cancelled manual selection without an earlier choice: inside the prompt it counts
    // as no choice, so the prompt comes back; elsewhere the prompt opens.
    Fenster6::cancelledWithoutChoice = [] {
        if (promptOpen())
            Fenster6::setTicked("CheckBoxOPS_Manually", false);
        else
            letUserChooseSettingsManually(chooseSettingsMessage());
    };
    Fenster6::roamingPreferenceCheck = [] {
        bool ignored = false;
        check_RC_Roaming(Communication::EmpfString, ignored);
    };
}

}  // namespace GSMNetworks
