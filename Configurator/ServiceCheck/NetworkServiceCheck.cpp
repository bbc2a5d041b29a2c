#include "NetworkServiceCheck.h"

#include "App.h"
#include "ChasingArrows.h"
#include "Communication.h"
#include "GlobalsAndUtils.h"
#include "TimerControl.h"
#include "WindowControls.h"
#include "klConnectionInfo.h"

namespace GSMNetworks {

namespace G = GlobalsAndUtils;

void Check_Netzdienst() {
    G::FirstRun = 0;
    Communication::SetBefehl(0, QStringLiteral("GSMNetworks.Check_Netzdienst()"));
}

void get_ops() {
    if (!App::ConnectionInfo) App::ConnectionInfo = std::make_shared<klConnectionInfo>();
    App::ConnectionInfo->Cops = Communication::EmpfString;
    App::ConnectionInfo->retrieveOpsIDFromCops();
}

void registerGroup() {
    Communication::registerGroup(5, [] {
        // The watchdog gives the network check five minutes.
        if (App::mDeadlockTimer) {
            App::mDeadlockTimer->SetPeriod(300000);
            App::mDeadlockTimer->Reset();
        }
        if (auto* arrows = WindowControls::control<rb::ChasingArrows>(QStringLiteral("Fenster6"),
                                                                      QStringLiteral("ChasingArrows1"), 3))
            arrows->SetVisible(true);
        Check_Netzdienst();
    });
}

}  // namespace GSMNetworks
