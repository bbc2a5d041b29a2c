// GlobalsAndUtils::Check_MacOSversion and the small start-up utilities of the module.
#include "App.h"
#include "Application.h"
#include "GlobalsAndUtils.h"
#include "StaticText.h"
#include "System.h"
#include "WindowControls.h"
#include "appPreferences.h"

namespace GlobalsAndUtils {

// The Gestalt answer picks the branch the configurator takes (present-day or older
// system); the texts the user reads name the system that really runs, from os-release.
void Check_MacOSversion() {
    MacOSX = false;
    MacOSversion.clear();
    qint32 value = 0;
    if (!rb::System::Gestalt(QStringLiteral("sysv"), value) || value < 0x0850) return;
    const rb::System::OperatingSystem os = rb::System::CurrentOperatingSystem();
    MacOSversion = os.versionId;
    MacOSversion_long = os.prettyName;
    MacOSX = value >= 0x0A00;
}

void changeMouseCursor(int32_t mode) {
    if (rb::Application* app = rb::Application::Instance())
        app->SetMouseCursor(mode == 1 ? rb::MouseCursor::Watch : rb::MouseCursor::Arrow);
}

void Make_Terminalsettings() {
    if (TerminalFenster != 0) return;
    if (auto* label = WindowControls::control<rb::StaticText>(QStringLiteral("Fenster6"), QStringLiteral("Blindlabel")))
        label->SetEnabled(false);
}

void Make_Ordner_Veltrane_Support() {
    if (!App::appPreferences) App::appPreferences = std::make_shared<::appPreferences>();
}

}  // namespace GlobalsAndUtils
