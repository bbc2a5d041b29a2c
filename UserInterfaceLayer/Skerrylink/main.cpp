// The main application: its manager (the control interface on the session bus), the main window
// and Foundation's run loop on Qt's event loop. The desktop launcher's actions start it with
// --connect or --disconnect: the dock menu's item of the running copy, or of this one once it runs.
#include "GuardedApplication.h"
#include "RunLoopOnQt.h"
#include "StandardFolders.h"
#include "VTSKLControlConnection.h"
#include "VTSKLController.h"
#include "VTSKLManager.h"
#include "VTSKLPluginsContainerView.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

static QString launcherAction() {
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String("--connect"))) return QStringLiteral("Connect");
    if (arguments.contains(QLatin1String("--disconnect"))) return QStringLiteral("Disconnect");
    return {};
}

static int programMain(int argc, char** argv) {
    fnd::GuardedApplication<QApplication> application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("skerrylink");
    fnd::RunLoopOnQt runLoop;
    // The bundle's resources are found by its identifier.
    fnd::Bundle::registerBundle(
        fnd::environmentSetting("SKL_ID", "veltrane.skerrylink"),
        QDir(QCoreApplication::applicationDirPath() + "/../Resources").absolutePath().toStdString() + "/");
    const QString action = launcherAction();
    VTSKLManager* manager = VTSKLManager::getInstance();
    if (!manager && !action.isEmpty()) {
        const std::optional<bool> ran = VTSKLControlConnection::invokeDockMenuItemOfRunningCopy(action);
        if (!ran) {
            std::fputs("skerrylink runs already but does not answer\n", stderr);
            return 1;
        }
        std::fprintf(stderr,
                     *ran ? "skerrylink runs already: %s\n" : "skerrylink runs already: %s does not apply now\n",
                     qPrintable(action));
        return 0;
    }
    if (!manager) {
        // Another copy runs: this start brings its window forward.
        if (!VTSKLControlConnection::reopenRunningCopy()) return 1;
        std::fputs("skerrylink runs already: its window comes forward\n", stderr);
        return 0;
    }
    VTSKLController controller(manager);
    controller.awakeFromNib();
    controller.getContainerView()->prepareTurn();
    controller.applicationDidFinishLaunching();
    if (!manager->isInitialized()) {
        delete manager;
        return 1;
    }
    if (!action.isEmpty()) manager->invokeDockMenuItem(action);
    const int code = QApplication::exec();
    delete manager;
    return code;
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
