#pragma once
// What the modem link needs of the configurator's main window "Fenster6", until the main
// window's own class takes its place: whether it is shown, the operator scan and the
// manual or automatic operator selection it runs on the AT step state machine, and the
// flags and controller it keeps. Its controls are reached by name.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class NetworkSelection;

class KlStateControlerSerial;
namespace rb {
class Window;
}

namespace Fenster6Operations {

// The main window, when it exists.
rb::Window* window();
bool Visible();

// While true the main window ignores changes of the active-network popup.
inline bool mPopUpMenuRoamingInProgress = false;
// The controller of the latest scan or selection.
inline std::shared_ptr<KlStateControlerSerial> mStateControlerDail;

// Takes no action.
void setRoamingState(int32_t state);
// Starts an operator scan; with ask, only when the user chooses to try again.
void getReachableNetworks(bool ask = false);
// Manual selection of the network of a popup row.
void setActiveNetwork(const QString& row);
// Automatic operator selection.
void setActiveNetworkToAutomatic();

// Opens the custom settings sheet on the stored custom record (the default one when
// there is none yet); an open sheet is filled again.
void openEingabeVPNSheetWindow();
// A check box of the main window: whether it is ticked, and setting it (a change runs its
// action).
bool ticked(const char* name);
void setTicked(const char* name, bool value);
// The busy indicator of the network service check (ChasingArrows1, element 3).
void setNetworkCheckBusy(bool visible);
// Redraws the main window.
void Refresh();

// The network selection controller as the start-up joined it; none before.
inline std::function<NetworkSelection*()> networkSelection;
// The roaming check that the roaming preference boxes run on the last modem reply.
inline std::function<void()> roamingPreferenceCheck;
// The protocol list the expert mode opens.
inline std::function<void()> protocolList;
// What follows a cancelled manual selection on a device without operator selection by
// command when no earlier choice can be applied again.
inline std::function<void()> cancelledWithoutChoice;

// The connection-settings display: in the roaming view (roaming preference ticked, or the
// SIM roams) row index of the connection-settings popup, else the label. The flag has no
// effect.
void setConnectionSettingsData_Text(const QString& text, int32_t index, bool flag);
void setConnectionSettingsData_Visible(bool visible);
// The roaming view: both network popups at the status line's left edge, or the label.
void setRoamingGUIElements_Visible(bool visible);
// The last row of the connection-settings popup names the selection mode; its tag is the flag.
void updateConnectionSettingsPopupMenuState(bool manual);

// With open, the manual network selection window and its outcome; without, back to the
// last manual choice or to automatic selection.
void manualNetworkSelectionAction(bool open);
// Applies the controller's last choice again, or opens the window.
void chooseLastManualConfigOrOpenWindowToChoose();
// The user's custom settings on or off.
void customNetworkSelectionAction(bool on);
// Back to automatic operator selection: the controller's automatic view, the settings file
// written, and the network service check from its first step.
void setAutomaticallySelection();

// The operator id of a network row (after "ID: ", else after "[", without the closing
// character); empty unless it is 5 or 6 digits.
QString operatorIdOfRow(const QString& row);

// Flags and controller back to start values (for tests).
void reset();

}  // namespace Fenster6Operations
