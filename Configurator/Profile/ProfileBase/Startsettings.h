#pragma once
// The start values of the program-wide state that the second start-up stage sets before
// it reads the INI file: flags, counters, the engines' character constants and the system
// folders of the dial-up configuration.
#include "WindowControls.h"

#include <QString>

namespace GlobalsAndUtils {

// The start values; only Open_Main_Window calls it.
void Make_Startsettings();

// The hidden modem settings window's name, and a control of it while it is open.
inline const QString kPortWindow = QStringLiteral("Fenster1");
template <class T>
T* portWindowControl(const char* name) {
    rb::Window* window = WindowControls::find(kPortWindow);
    return window ? window->Find<T>(QString::fromLatin1(name)) : nullptr;
}

}  // namespace GlobalsAndUtils
