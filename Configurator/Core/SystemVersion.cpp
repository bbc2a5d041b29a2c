// GlobalsAndUtils::Check_MacOSversion and the small start-up utilities of the module.
#include "App.h"
#include "Application.h"
#include "GlobalsAndUtils.h"
#include "StaticText.h"
#include "System.h"
#include "WindowControls.h"
#include "appPreferences.h"

namespace GlobalsAndUtils {

namespace {
// The version's hexadecimal digits: all but the last two are the major number.
QString versionText(qint32 value) {
    const QString h = QString::number(value, 16).toUpper();
    const int n = static_cast<int>(h.size());
    return h.left(n - 2) + QStringLiteral(".") + h.mid(n - 2, 1) + QStringLiteral(".") + h.mid(n - 1, 1);
}
}  // namespace

void Check_MacOSversion() {
    MacOSX = false;
    MacOSversion.clear();
    qint32 value = 0;
    if (rb::System::Gestalt(QStringLiteral("sysv"), value) && value >= 0x0A00) {
        MacOSversion = versionText(value);
        MacOSversion_long = QStringLiteral("MacOS X ") + MacOSversion;
        MacOSX = true;
        return;
    }
    if (rb::System::Gestalt(QStringLiteral("sysv"), value) && value >= 0x0850) {
        MacOSversion = versionText(value);
        MacOSversion_long = QStringLiteral("MacOS ") + MacOSversion;
    }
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
