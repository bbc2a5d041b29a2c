#pragma once
// The close box of a window on the X server of $DISPLAY, as a window manager reports a
// click on it to the program (WM_DELETE_WINDOW).
namespace probetest {

// False when there is no X server or the message could not be sent.
bool clickCloseBox(unsigned long window);

}  // namespace probetest
