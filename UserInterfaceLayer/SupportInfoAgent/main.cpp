// The support-info agent: a new report at start, or the reports named on the command line; a
// second start hands them to the agent that runs already.
#include <QApplication>
#include <QDir>

#include "GuardedApplication.h"
#include "VTSKLSupportInfoAgentApp.h"
#include "VTSKLSupportInfoAgentManager.h"

static int programMain(int argc, char** argv) {
    fnd::GuardedApplication<QApplication> application(argc, argv);
    QApplication::setApplicationName("VTSKLSupportInfoAgent");
    QApplication::setDesktopFileName("veltrane.VTSKLSupportInfoAgent");
    if (qEnvironmentVariableIsEmpty("SKL_SUPPORTINFO_RESOURCES"))
        qputenv("SKL_SUPPORTINFO_RESOURCES",
                QDir(QApplication::applicationDirPath() + "/../Resources").absolutePath().toUtf8());
    QStringList files = QApplication::arguments().mid(1);

    VTSKLSupportInfoAgentManager& manager = VTSKLSupportInfoAgentManager::getInstance();
    VTSKLSupportInfoAgentApp agent(manager, manager);
    if (!agent.registerOnBus()) return VTSKLSupportInfoAgentApp::handOver(files) ? 0 : 1;
    VTSKLSupportInfoAgentApp::removeOldSendFolders();
    if (files.isEmpty())
        agent.newReport();
    else
        agent.open(files);
    if (agent.reports().empty()) return 1;
    return application.exec();
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
