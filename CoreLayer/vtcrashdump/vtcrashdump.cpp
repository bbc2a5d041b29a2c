// vtcrashdump <pid>: tells the user that a program of the suite has crashed, with the fatal-error
// notification (or, without a notification server, a window), and opens the support-info agent
// when asked. Started as root, it first becomes the user of the crashed process. Ends with 0 on
// every answer, 1 when nothing could be shown.
#include "CrashedProcessUser.h"
#include "GuardedApplication.h"
#include "VTCrashReporter.h"
#include "VTNetSessionMgrEnv.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include <syslog.h>
#include <unistd.h>

using vtnetmgr::log;
using vtnetmgr::logEx;

// Without a notification server the user is told in a window of its own, with the same
// texts, buttons and time-out.
static int tellInAWindow() {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("skerrylink fatal error"),
                    QStringLiteral("Fatal error occured. Please send support info to the Veltrane."));
    QPushButton* close = box.addButton(QStringLiteral("Close"), QMessageBox::AcceptRole);
    QPushButton* support = box.addButton(QStringLiteral("Support Info"), QMessageBox::ActionRole);
    box.setDefaultButton(close);
    QTimer::singleShot(60000, &box, &QMessageBox::reject);
    box.exec();
    if (box.clickedButton() == support) VTCrashReporter::openSupportInfoAgent();
    return 0;
}

static int programMain(int argc, char** argv) {
    if (argc <= 1) {
        log(LOG_ERR, kLogError, "utility usage error");
        return -1;
    }
    if (::geteuid() == 0) {
        const auto user = CrashedProcessUser::of(argv[1]);
        if (!user) {
            logEx(LOG_ERR, kLogError, "Error find the user of the crashed process %.19s", argv[1]);
            return 1;
        }
        if (!user->becomeThisUser()) {
            logEx(LOG_ERR, kLogError, "Error switch to the user %s", user->name.c_str());
            return 1;
        }
    }
    // A window needs a display; the notification needs none.
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    std::unique_ptr<QCoreApplication> application;
    if (display)
        application = std::make_unique<fnd::GuardedApplication<QApplication>>(argc, argv);
    else
        application = std::make_unique<fnd::GuardedApplication<QCoreApplication>>(argc, argv);
    VTCrashReporter::getInstance()->notifyToUser();
    VTCrashReporter::getInstance()->run();
    // The notification could not be shown: there is no answer to wait for.
    VTCrashReporter::releaseInstance();
    const int code = display ? tellInAWindow() : 1;
    closelog();
    return code;
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
