#include "F_Quit.h"

#include "Application.h"

namespace GlobalsAndUtils {

namespace {
bool quitting = false;
}

void F_Quit() {
    // The engines and the port take nothing from now on; the program ends once.
    if (quitting) return;
    quitting = true;
    if (rb::Application* app = rb::Application::Instance()) app->Quit(0);
}

bool Quitting() { return quitting; }

void resetQuit() { quitting = false; }

}  // namespace GlobalsAndUtils
