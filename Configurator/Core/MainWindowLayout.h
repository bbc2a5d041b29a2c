#pragma once
// The main window's compact and full layouts, chosen by its disclosure triangle, and the
// record of the choice in the INI settings file.

namespace GlobalsAndUtils {

// Applies the layout the triangle shows; saves the INI file after the start-up.
void Check_Minimized();
// The triangle's action: applies the layout and records a changed choice.
void Config_Minimized();

}  // namespace GlobalsAndUtils
