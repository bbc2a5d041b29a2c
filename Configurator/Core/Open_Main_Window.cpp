/*
 * Brings the program from launch to a usable main window. Open_Main_Window hides unfinished parts,
 * resets the global state through Make_Startsettings, loads the settings and then looks for the
 * modem ports. The order matters, since the steps communicate through globals: defaults come first
 * so that they cannot overwrite what reading the INI file sets. Distributor branding comes last
 * and is reached only if the port check succeeds.
 */
#include "Open_Main_Window.h"

#include "App.h"
#include "Communication.h"
#include "DialupNetwork.h"
#include "DistributorStorage.h"
#include "Editions.h"
#include "GSMNetworks.h"
#include "GlobalsAndUtils.h"
#include "IniFiles.h"
#include "PopupMenu.h"
#include "ProbeModem.h"
#include "StaticText.h"
#include "TimerControl.h"
#include "WindowControls.h"

namespace GlobalsAndUtils {

namespace {

const QString kPortWindow = QStringLiteral("Fenster1");

template <class T>
T* portWindowControl(const char* name) {
    // A missing window or control gives nullptr, and the callers then skip the step;
    // MainWindowControls raises an exception instead.
    rb::Window* window = WindowControls::find(kPortWindow);
    return window ? window->Find<T>(QString::fromLatin1(name)) : nullptr;
}

void applyDistributorBranding() {
    const int32_t edition = Editions::getEdition();
    // Editions 100 and 203 keep the standard appearance, so no distributor data is read for them.
    if (edition == 100 || edition == 203) return;
    DistributorStorage branding;
    branding.readDistributorInfos();
    branding.showDistributorInfos();
}

}  // namespace

void Make_Startsettings() {
    // While this is not 0, Check_Minimized applies layouts without saving them.
    FirstRun = 1;
    if (auto* protocols = portWindowControl<rb::PopupMenu>("PopupMenuProtokoll")) protocols->SetVisible(false);
    if (auto* os = portWindowControl<rb::StaticText>("Label_OSversion_long")) os->SetText(QString());
    if (rb::Window* band = WindowControls::get(QStringLiteral("FensterRCBand"))) band->SetVisible(false);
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
    // Must be set before Make_Caption_TextFont runs, which gives this font to the labels.
    VTSystemFont = MacOSX ? QStringLiteral("System") : QStringLiteral("Geneva");
    Network_Set_Count = 0;
    CBST7 = true;
    Roaming = false;
    OPS_Count_max = 6;
    // Sending stays off until here; the legacy engine writes nothing while it is off.
    Serial_Active = true;
}

void Open_Main_Window() {
    // The label stays hidden until Make_Caption_TextFont has filled it and shows it again.
    if (auto* label = WindowControls::control<rb::StaticText>(QStringLiteral("Fenster6"), QStringLiteral("Label_ConnectionSettings")))
        label->SetVisible(false);
    if (rb::Window* portWindow = WindowControls::find(kPortWindow)) portWindow->SetVisible(false);
    Make_Startsettings();
    if (rb::Window* main = WindowControls::get(QStringLiteral("Fenster6"))) main->SetTitle(texte(1));
    EinstellungHSCSDUebertragungsart = 17;
    TerminalFenster = 1;
    if (auto* timer = portWindowControl<rb::TimerControl>("Timer1")) timer->SetMode(rb::Timer::ModeOff);
    IniFiles::Read_INI();
    GSMNetworks::old_Make_NetworkParameters();
    Communication::F_wait(1);
    Editions::Make_ProgrammStatus();
    IniFiles::Make_INIsettings();
    Sichernsettings = 0;
    if (!ProbeModem::Check_ModemPorts()) {
        // The function returns nothing, so a failed port check is passed on through this flag.
        App::quit_immediately = -100;
        return;
    }
    // Cleared a second time so that the flag is 0 at this point, whatever the port check did with
    // it.
    Sichernsettings = 0;
    applyDistributorBranding();
}

}  // namespace GlobalsAndUtils
