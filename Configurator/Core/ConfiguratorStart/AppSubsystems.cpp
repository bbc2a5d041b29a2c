// App::connectSubsystems: the start-up joins the configurator's subsystems.
#include "App.h"

#include "Communication.h"
#include "DialupNetwork.h"
#include "Enter_Pin.h"
#include "Fenster1.h"
#include "Fenster6.h"
#include "NetworkServiceCheck.h"
#include "Open_Main_Window.h"
#include "ProbeModem.h"
#include "ProtocolList.h"
#include "Signalstrength.h"
#include "WaitWindow.h"
#include "ctrl_networkselect.h"
#include "mdl_networkselect.h"

void App::connectSubsystems() {
    ProbeModem::registerGroup();
    Enter_Pin::registerGroup();
    DialupNetwork::registerGroup();
    Signalstrength::registerGroups();
    GSMNetworks::registerGroup();
    WaitWindow::Pause = Communication::F_wait;
    // Read at call time rather than now: the start-up calls this function before it creates
    // ctrl_network, so a pointer taken here would be empty.
    Fenster6::networkSelection = []() -> NetworkSelection* { return App::ctrl_network.get(); };
    Fenster6::protocolList = GlobalsAndUtils::Get_Index_List;
    mdl_networkselect::customRowChange = [](bool add) {
        // A row change that comes before the controller exists is dropped.
        if (!App::ctrl_network) return;
        if (add)
            App::ctrl_network->addCustomSettingsToListBox();
        else
            App::ctrl_network->removeCustomSettingsFromListBox();
    };
    // Has to be set before Fenster6 is activated, or the second start-up stage would not be there
    // to run.
    Fenster1::OpenAction = GlobalsAndUtils::Open_Main_Window;
    Fenster1::PortCheck = ProbeModem::Check_ModemPorts;
    Fenster1::OperatorChosenAction = [] {
        GSMNetworks::get_ops();
        ProbeModem::Make_Init_fertig();
    };
}
