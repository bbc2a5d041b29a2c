// GSMNetworks::evaluateNetworkOfSim: the operator of an answer that names none of the
// database, taken from the SIM's IMSI or, abroad, from the registered network.
#include "NetworkServiceCheck.h"

#include "App.h"
#include "Communication.h"
#include "CopsListParser.h"
#include "DBCommunicator.h"
#include "Fenster6.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"
#include "Text.h"
#include "WatchdogPause.h"
#include "differFunktions.h"
#include "klPhone.h"

namespace GSMNetworks {

namespace G = GlobalsAndUtils;

namespace {

// The home network of the SIM: the IMSI's MCC and its MNC as long as the database's
// country prescribes; empty without an IMSI.
QString homeNetwork() {
    const QString imsi = App::mPhone ? App::mPhone->mStrCimiValue : QString();
    return imsi.size() > 5 ? differFunktions::retrieveOPSIDFromIMSI(imsi) : QString();
}

bool inDatabase(const QString& opsid) {
    return !opsid.isEmpty() && GlobalDBProperties::dbComm && GlobalDBProperties::dbComm->getRealOperator(opsid);
}

void tell(int32_t text) {
    WatchdogPause pause;
    rb::MsgBox(G::texte(text));
}

}  // namespace

QString answeredNetwork(const QString& answer) {
    const std::optional<CopsListParser::Current> current = CopsListParser::parseCurrent(answer);
    return current && CopsListParser::isOperatorId(current->oper) ? current->oper : QString();
}

void evaluateNetworkOfSim(const QString& registered) {
    const QString home = homeNetwork();
    // Abroad the SIM's country is not the network's; at home a network of the SIM's own
    // operator (or one it roams on nationally) is the SIM's.
    const bool abroad = !registered.isEmpty() && !home.isEmpty() && rb::Left(registered, 3) != rb::Left(home, 3);
    for (const QString& opsid : abroad ? QStringList{registered, home} : QStringList{home, registered}) {
        if (inDatabase(opsid)) {
            get_opsPart2(numericOperatorAnswer(opsid), QString(), false);
            return;
        }
    }
    // No operator, as for an answer that names none: no settings are left to connect with.
    SetOps_ID(QStringLiteral("unknown"));
    G::OPS_Name.clear();
    GlobalDBProperties::choosedOperator = nullptr;
    G::Modem_found = 0;
    G::Net_Type = 1;
    G::GDCONT_APN.clear();
    if (Fenster6* main = Fenster6::Reach()) {
        main->setConnectionSettingsData_Visible(true);
        main->setConnectionSettingsData_Text(G::texte(44), 0, true);
    }
    Fenster6::setNetworkCheckBusy(false);
    Fenster6::redraw();
    // 45: the SIM names a network the database lacks; 44: nothing names one.
    tell(home.isEmpty() ? 44 : 45);
    const int32_t group = Communication::GetBefehl();
    const int32_t step = Communication::GetBefehlStep();
    Fenster6::setTicked("CheckBoxOPS_Manually", true);
    // The initialisation ends as after any evaluation, also when the user chose nothing;
    // a choice applied or a check started again in the manual selection ends it there.
    if (Communication::GetBefehl() == group && Communication::GetBefehlStep() == step && G::Status < 100) ++G::Status;
}

}  // namespace GSMNetworks
