// The main application: its manager (the control interface on the session bus), the main window
// and Foundation's run loop on Qt's event loop.
#include "GuardedApplication.h"
#include "RunLoopOnQt.h"
#include "StandardFolders.h"
#include "VTSKLControlConnection.h"
#include "VTSKLController.h"
#include "VTSKLManager.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

static int programMain(int argc, char** argv) {
    fnd::GuardedApplication<QApplication> application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("skerrylink");
    fnd::RunLoopOnQt runLoop;
    // The bundle's resources are found by its identifier.
    fnd::Bundle::registerBundle(
        fnd::environmentSetting("SKL_ID", "veltrane.skerrylink"),
        QDir(QCoreApplication::applicationDirPath() + "/../Resources").absolutePath().toStdString() + "/");
    VTSKLManager* manager = VTSKLManager::getInstance();
    if (!manager) {
        // Another copy runs: this start brings its window forward.
        if (!VTSKLControlConnection::reopenRunningCopy()) return 1;
        std::fputs("skerrylink runs already: its window comes forward\n", stderr);
        return 0;
    }
    VTSKLController controller(manager);
    controller.awakeFromNib();
    controller.applicationDidFinishLaunching();
    if (!manager->isInitialized()) {
        delete manager;
        return 1;
    }
    const int code = QApplication::exec();
    delete manager;
    return code;
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
