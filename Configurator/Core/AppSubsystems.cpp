// App::connectSubsystems: the start-up joins the configurator's subsystems.
#include "App.h"

#include "Communication.h"
#include "DialupNetwork.h"
#include "Enter_Pin.h"
#include "Fenster1.h"
#include "NetworkServiceCheck.h"
#include "Open_Main_Window.h"
#include "ProbeModem.h"
#include "Signalstrength.h"
#include "WaitWindow.h"

// Connects the program parts by filling in their hooks. The command groups register first, then
// the wait, main window, port check and operator hooks are assigned. After an operator is chosen,
// get_ops runs before Make_Init_fertig.
void App::connectSubsystems() {
    ProbeModem::registerGroup();
    Enter_Pin::registerGroup();
    DialupNetwork::registerGroup();
    Signalstrength::registerGroups();
    GSMNetworks::registerGroup();
    WaitWindow::Pause = Communication::F_wait;
    Fenster1::OpenAction = GlobalsAndUtils::Open_Main_Window;
    Fenster1::PortCheck = ProbeModem::Check_ModemPorts;
    Fenster1::OperatorChosenAction = [] {
        GSMNetworks::get_ops();
        ProbeModem::Make_Init_fertig();
    };
}
