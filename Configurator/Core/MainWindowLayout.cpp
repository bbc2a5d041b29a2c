/*
 * Switches the main window between a compact and a full layout according to the disclosure
 * triangle. Check_Minimized applies the layout and sets Minimized; Config_Minimized calls it first
 * and then compares Minimized with Minimized_Store to see whether the choice changed.
 * Minimized_info holds the choice as text, "1" for compact and "0" for full.
 */
#include "MainWindowLayout.h"

#include "App.h"
#include "Controls.h"
#include "GlobalsAndUtils.h"
#include "IniFiles.h"
#include "MainWindowControls.h"

namespace GlobalsAndUtils {

namespace {

constexpr int kFullHeight = 565;
constexpr int kCompactHeight = 205;

void save() {
    Sichernsettings = 1;
    IniFiles::Write_INI();
}

}  // namespace

void Check_Minimized() {
    using MainWindowControls::control;
    // All controls are fetched before anything is altered, so a missing one raises its exception
    // with the old layout still whole.
    const bool open = control<rb::DisclosureTriangle>(QStringLiteral("DisclosureTriangleMinimize")).Value();
    auto& connectHigh = control<rb::PushButton>(QStringLiteral("PushButtonConnectHigh"));
    auto& connectLow = control<rb::PushButton>(QStringLiteral("PushButtonConnectLow"));
    auto& statusHigh = control<rb::StaticText>(QStringLiteral("StaticTextStatusLineHigh"));
    auto& statusLow = control<rb::StaticText>(QStringLiteral("StaticTextStatusLineLow"));
    auto& tabs = control<rb::TabPanel>(QStringLiteral("TabPanel1"));
    MainWindowControls::window().SetHeight(open ? kFullHeight : kCompactHeight);
    connectHigh.SetVisible(!open);
    connectLow.SetVisible(open);
    statusHigh.SetVisible(!open);
    // The compact layout leaves the lower status line as it is, below the window's edge.
    if (open) statusLow.SetVisible(true);
    tabs.SetVisible(open);
    Minimized = !open;
    // Status messages must go to the line that is visible in the new layout.
    App::setStatusLine(open ? &statusLow : &statusHigh);
    // Make_Startsettings sets FirstRun to 1, which keeps start-up calls from writing the INI file.
    if (FirstRun == 0) save();
}

void Config_Minimized() {
    Check_Minimized();
    Minimized_Change = Minimized != Minimized_Store;
    if (!Minimized_Change) return;
    Minimized_Store = Minimized;
    // Check_Minimized may have saved already, but before Minimized_info changed, so a change is
    // saved again here. A full window leaves any value other than "1" untouched.
    if (Minimized && Minimized_info != QStringLiteral("1")) {
        Minimized_info = QStringLiteral("1");
        save();
    } else if (!Minimized && Minimized_info == QStringLiteral("1")) {
        Minimized_info = QStringLiteral("0");
        save();
    }
    Minimized_Change = false;
}

}  // namespace GlobalsAndUtils
