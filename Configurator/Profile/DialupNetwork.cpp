/*
 * Fills the character constants and folder paths the AT engine works with, and serves command
 * group 3 as a mere passage to group 4. Once registered, the handler either ends the run or
 * selects step 1 of group 4 and calls the message handler itself. All state lives in
 * GlobalsAndUtils and Communication.
 */
#include "DialupNetwork.h"

#include "ChasingArrows.h"
#include "Communication.h"
#include "FolderItem.h"
#include "GlobalsAndUtils.h"
#include "WindowControls.h"

namespace DialupNetwork {

namespace G = GlobalsAndUtils;

void Make_Shortcuts() {
    G::CR = QStringLiteral("\r");
    G::LF = QStringLiteral("\n");
    G::SP = QStringLiteral(" ");
    G::SK = QStringLiteral(";");
    G::QM = QStringLiteral("\"");
    G::AOK = QStringLiteral("OK\r");
    G::AT_CR = QStringLiteral("\r");
    G::DP = QStringLiteral(":");
    G::PKT = QStringLiteral(" * ");
    G::KL = QStringLiteral("[");
    G::KR = QStringLiteral("]");
    Communication::ERR = QStringLiteral("ERROR");
    G::GMI = QStringLiteral("+CGMI");
    G::GMM = QStringLiteral("+CGMM");
    G::GMR = QStringLiteral("+CGMR");
}

void Make_Uebertragungsparameter() {
    const QString caller = QStringLiteral("DialupNetwork.Make_Uebertragungsparameter()");
    // Group 0 is set instead of 4 when either condition holds, so no signal measurement is
    // started.
    if (G::Status >= 99 || G::ModemInitialisiert != 0) {
        Communication::SetBefehl(0, caller);
        return;
    }
    setProtokoll();
    // Both texts still hold the last command's answer, which the next group must not take for its
    // own.
    Communication::EmpfString.clear();
    G::Response.clear();
    Communication::SetBefehl(4, caller);
    Communication::SetBefehlStep(1, caller);
    Communication::Message_Handler();
}

void setProtokoll() {
    if (G::FirstRun != 1 || !G::CSQ) return;
    if (auto* arrows =
            WindowControls::control<rb::ChasingArrows>(QStringLiteral("Fenster6"), QStringLiteral("ChasingArrows1"), 2))
        arrows->SetVisible(true);
}

void Make_Ordner_MacOS_System_Extensions() {
    G::Ordner_MacOS_System_Extensions = rb::ClassicPath::RootVolumeName() + QStringLiteral(":Library:");
}

void Make_Ordner_MacOS_Modem_Scripts() {
    // Built on the extensions folder, so Make_Ordner_MacOS_System_Extensions has to run first.
    G::Ordner_MacOS_Modem_Scripts = G::Ordner_MacOS_System_Extensions + QStringLiteral("Modem Scripts:");
}

void registerGroup() { Communication::registerGroup(3, Make_Uebertragungsparameter); }

}  // namespace DialupNetwork
