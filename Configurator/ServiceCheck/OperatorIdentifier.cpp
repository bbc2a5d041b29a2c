// GSMNetworks::SetOps_ID and the choose-settings prompt.
#include "NetworkServiceCheck.h"

#include "F_Quit.h"
#include "Fenster6.h"
#include "GSMNetworks.h"
#include "GlobalsAndUtils.h"
#include "ITU_E_212.h"
#include "NetworkSelection.h"
#include "Text.h"
#include "WatchdogPause.h"
#include "Window.h"
#include "WindowControls.h"
#include "differFunktions.h"

namespace GSMNetworks {

namespace G = GlobalsAndUtils;

namespace {
// The id parsed last; SetOps_ID replaces it on each call and reset() empties it.
std::shared_ptr<ITU_E_212> kOPSID;
// The prompt is open: a cancelled manual choice inside it returns to it.
int32_t promptDepth = 0;

void setManualBoxInitialized(bool initialized) {
    if (rb::Window* w = WindowControls::find(QStringLiteral("Fenster6")))
        w->setProperty("CheckBoxOPS_Manually_Initialized", initialized);
}
}  // namespace

// Empty text and "LEER" are stored before the zero test, so clearing the id does not open the
// manual selection. An all-zero id returns without touching strOPS_ID, which keeps its former
// value.
void SetOps_ID(const QString& opsid) {
    kOPSID = std::make_shared<ITU_E_212>(opsid);
    if (opsid.isEmpty() || rb::SameText(opsid, QStringLiteral("LEER"))) {
        G::strOPS_ID = opsid;
        return;
    }
    if (kOPSID->MCC == 0 && kOPSID->MNC == 0) {
        Fenster6::setTicked("CheckBoxOPS_Manually", true);
        if (NetworkSelection* controller = Fenster6::networkSelection ? Fenster6::networkSelection() : nullptr)
            controller->iEvent(13);
        return;
    }
    G::strOPS_ID = kOPSID->toString(false);
}

// Answer 2 quits, 3 returns to automatic selection, and other answers open the manual selection,
// repeating the prompt until a choice is made. Both exits must lower promptDepth, or promptOpen()
// would stay true and later cancellations would no longer open a prompt.
void letUserChooseSettingsManually(const QString& message) {
    WatchdogPause pause;
    ++promptDepth;
    qint32 answer = 1;
    bool done = false;
    while (!done && !G::Quitting()) {
        answer = differFunktions::myWarningBoxChooseNetwork(message, 3);
        if (answer == 2) {
            --promptDepth;
            G::F_Quit();
            return;
        }
        // The short circuit matters: answer 3 must not open the manual selection.
        done = answer == 3 || chooseSettingsManually();
    }
    --promptDepth;
    // Runs after the depth is lowered, so promptOpen() no longer counts this prompt.
    if (Fenster6* main = Fenster6::Reach(); main && answer == 3) main->setAutomaticallySelection();
}

QString chooseSettingsMessage() { return G::texte(45) + G::CR + G::texte(1010); }

bool chooseSettingsManually() {
    setManualBoxInitialized(false);
    Fenster6::setTicked("CheckBoxOPS_Manually", true);
    if (Fenster6* main = Fenster6::Reach()) main->manualNetworkSelectionAction(true);
    // Read after the dialog, because cancelling without an earlier choice unticks the box through
    // the hook set in registerGroup; false brings the prompt back.
    const bool chosen = Fenster6::ticked("CheckBoxOPS_Manually") || Fenster6::ticked("CheckBoxVPN");
    setManualBoxInitialized(true);
    return chosen;
}

bool promptOpen() { return promptDepth > 0; }

void reset() {
    kOPSID.reset();
    promptDepth = 0;
    networkFound = true;
    registeredNetworkAsked = false;
}

}  // namespace GSMNetworks
