#pragma once
// What the modem link needs of the configurator's main window "Fenster6", until the main
// window's own class takes its place: whether it is shown, the operator scan and the
// manual or automatic operator selection it runs on the AT step state machine, and the
// flags and controller it keeps. Its controls are reached by name.
#include <QString>
#include <cstdint>
#include <memory>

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

// The operator id of a network row (after "ID: ", else after "[", without the closing
// character); empty unless it is 5 or 6 digits.
QString operatorIdOfRow(const QString& row);

// Flags and controller back to start values (for tests).
void reset();

}  // namespace Fenster6Operations
