#pragma once
// What the modem link needs of the configurator's main window "Fenster6", which sits
// above it: whether it is shown, the operator scan and the manual or automatic operator
// selection it runs on the AT step state machine (the window's popups and the modem
// link's reply hooks start them), the flag and controller they share, and the hooks
// through which the window reaches the parts above it. Its controls are reached by name.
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

// The operator id of a network row: after "ID: " up to the closing character, else the
// 5 or 6 digits that end the row; empty unless it is 5 or 6 digits.
QString operatorIdOfRow(const QString& row);

// Flags and controller back to start values (for tests).
void reset();

}  // namespace Fenster6Operations
