#include "F_Quit.h"

#include "Application.h"
#include "WaitWindow.h"

namespace GlobalsAndUtils {

namespace {
bool quitting = false;
// The shutdown window is up: a quit asked during its pause is this one.
bool ending = false;
}  // namespace

void F_Quit() {
    // The engines and the port take nothing from now on; the program ends once.
    if (quitting || ending) return;
    ending = true;
    WinProgramEnd::Get().Show();
    WinProgramEnd::CloseIfOpen();
    ending = false;
    quitting = true;
    if (rb::Application* app = rb::Application::Instance()) app->Quit(0);
}

bool Quitting() { return quitting; }

void resetQuit() { quitting = false; }

}  // namespace GlobalsAndUtils
