/*
 * Resets the shared flags and counters, hides two pieces of the interface and prepares the dial-up
 * folders, with sending enabled last.
 */
#include "Startsettings.h"

#include "DialupNetwork.h"
#include "FensterRCBand.h"
#include "GlobalsAndUtils.h"
#include "PopupMenu.h"
#include "StaticText.h"

namespace GlobalsAndUtils {

void Make_Startsettings() {
    FirstRun = 1;
    // The lookup gives null while the window is closed, so each control is tested before use.
    if (auto* protocols = portWindowControl<rb::PopupMenu>("PopupMenuProtokoll")) protocols->SetVisible(false);
    if (auto* os = portWindowControl<rb::StaticText>("Label_OSversion_long")) os->SetText(QString());
    FensterRCBand::Get().SetVisible(false);
    Port_Open = false;
    DialupNetwork::Make_Shortcuts();
    DialupNetwork::Make_Ordner_MacOS_System_Extensions();
    DialupNetwork::Make_Ordner_MacOS_Modem_Scripts();
    Make_Ordner_Veltrane_Support();
    M_ERROR = false;
    PIN_Count = 0;
    ModemInitialisiert = 0;
    CountTries = 0;
    Force_OPS_Num_Run = 0;
    REPEAT = 0;
    Save_COPS = true;
    Expert_Selected = false;
    // MacOSX must be settled before this call, as the font name is picked from it here.
    VTSystemFont = MacOSX ? QStringLiteral("System") : QStringLiteral("Geneva");
    Network_Set_Count = 0;
    CBST7 = true;
    Roaming = false;
    OPS_Count_max = 6;
    // Sending stays off until here; the legacy engine writes nothing while it is off.
    Serial_Active = true;
}

}  // namespace GlobalsAndUtils
