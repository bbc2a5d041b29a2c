#pragma once
// The second start-up stage: start values, INI settings and language, the port check
// with modem probing, and the distributor branding. The port window's open handler runs
// it, nested in the main window's first activation.

namespace GlobalsAndUtils {

void Open_Main_Window();

}  // namespace GlobalsAndUtils
