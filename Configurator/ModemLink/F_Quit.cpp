#include "F_Quit.h"

#include "App.h"
#include "Application.h"

namespace GlobalsAndUtils {

namespace {
bool quitting = false;
}

void F_Quit() {
    quitting = true;
    // Negative: the engines and the port ignore everything from now on.
    if (App::quit_immediately >= 0) App::quit_immediately = -10;
    if (rb::Application* app = rb::Application::Instance()) app->Quit(0);
}

bool Quitting() { return quitting; }

void resetQuit() { quitting = false; }

}  // namespace GlobalsAndUtils
