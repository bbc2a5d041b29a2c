/*
 * Brings the main window and the settings to their start state in a fixed sequence: start values,
 * then the INI file, then network parameters and program status, and after these the port check. A
 * failed check sets App::quit_immediately to -100 and returns before the branding. App's open
 * handler tests that value after the window activation and quits.
 */
#include "Open_Main_Window.h"

#include "App.h"
#include "Communication.h"
#include "DistributorStorage.h"
#include "Editions.h"
#include "GSMNetworks.h"
#include "GlobalsAndUtils.h"
#include "IniFiles.h"
#include "ProbeModem.h"
#include "Startsettings.h"
#include "StaticText.h"
#include "TimerControl.h"
#include "WindowControls.h"

namespace GlobalsAndUtils {

namespace {

void applyDistributorBranding() {
    const int32_t edition = Editions::getEdition();
    // For editions 100 and 203 the branding is neither read nor shown.
    if (edition == 100 || edition == 203) return;
    DistributorStorage branding;
    branding.readDistributorInfos();
    branding.showDistributorInfos();
}

}  // namespace

void Open_Main_Window() {
    if (auto* label = WindowControls::control<rb::StaticText>(QStringLiteral("Fenster6"),
                                                              QStringLiteral("Label_ConnectionSettings")))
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
        App::quit_immediately = -100;
        return;
    }
    Sichernsettings = 0;
    applyDistributorBranding();
}

}  // namespace GlobalsAndUtils
