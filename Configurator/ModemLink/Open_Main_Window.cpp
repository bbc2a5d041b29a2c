#include "Open_Main_Window.h"

#include "App.h"
#include "Fenster1.h"
#include "GlobalsAndUtils.h"
#include "PopupMenu.h"
#include "ProbeModem.h"
#include "StaticText.h"
#include "TimerControl.h"

namespace GlobalsAndUtils {

void Make_Startsettings() {
    Port_Open = false;
    CountTries = 0;
    Serial_Active = true;
    OPS_Count_max = 6;
    PIN_Count = 0;
    M_ERROR = false;
    Save_COPS = true;
    if (Fenster1* w = Fenster1::Current()) {
        if (auto* popup = w->Find<rb::PopupMenu>(QStringLiteral("PopupMenuProtokoll"))) popup->SetVisible(false);
        if (auto* os = w->Find<rb::StaticText>(QStringLiteral("Label_OSversion_long"))) os->SetText(QString());
    }
}

void Open_Main_Window() {
    if (Fenster1* w = Fenster1::Current()) w->Hide();
    Make_Startsettings();
    if (auto* timer1 = Fenster1::Timer1()) timer1->SetMode(rb::Timer::ModeOff);
    if (!ProbeModem::Check_ModemPorts()) App::quit_immediately = -100;
}

}  // namespace GlobalsAndUtils
