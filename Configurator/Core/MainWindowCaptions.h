#pragma once
// The main window's localised captions and fonts, set anew in the current language at
// every modem initialisation.

namespace GlobalsAndUtils {

void Make_Caption_TextFont();

}  // namespace GlobalsAndUtils
