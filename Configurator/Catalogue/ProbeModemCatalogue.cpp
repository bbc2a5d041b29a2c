/*
 * Runs a modem-probing procedure on a captured parameter set and turns its outcome into effects.
 * The overload for a table wraps Catalogue::Run in a body and passes it to the callback overload,
 * where the set is either committed, dropped or dropped with a message and a quit request.
 */
#include "ProbeModemCatalogue.h"

#include "Application.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"

namespace ProbeModem {

void showmsgBoxUnkownModemFoundAndQuit() {
    rb::MsgBox(GlobalsAndUtils::texte(402));
    // Without an application instance the message is still shown and the call simply returns.
    if (rb::Application* app = rb::Application::Instance()) app->Quit(0);
}

CatalogueOutcome RunCatalogue(const std::function<CatalogueOutcome(ModemParameterSet&)>& body) {
    ModemParameterSet set = ModemParameterSet::Capture();
    const CatalogueOutcome outcome = body(set);
    switch (outcome) {
    case CatalogueOutcome::Recognised: set.Commit(); break;
    case CatalogueOutcome::NotRecognised: break;
    case CatalogueOutcome::Unsupported:
        // Written straight to the global, because the set is not committed on this path.
        GlobalsAndUtils::Modem_found = 0;
        showmsgBoxUnkownModemFoundAndQuit();
        break;
    }
    return outcome;
}

CatalogueOutcome RunCatalogue(const Catalogue::Procedure& procedure) {
    // Capturing the procedure by reference is enough, since the body runs before this call
    // returns.
    return RunCatalogue([&procedure](ModemParameterSet& set) { return Catalogue::Run(procedure, set); });
}

}  // namespace ProbeModem
