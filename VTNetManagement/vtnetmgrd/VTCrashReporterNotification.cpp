// The crash notifier's side of the crash reporter: the notification to the user and the
// support-info agent it can open.
#include "VTCrashReporter.h"

#include "StandardFolders.h"
#include "VTNetSessionMgrEnv.h"
#include "VTUserNotification.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QVariantMap>

#include <syslog.h>
#include <cstdlib>

using vtnetmgr::logEx;

// The support-info agent is a desktop application that the session bus starts on demand; where
// the bus cannot, its installed program (SKL_SUPPORT_AGENT) is started.
void VTCrashReporter::openSupportInfoAgent() {
    QDBusMessage activate = QDBusMessage::createMethodCall(
        "veltrane.VTSKLSupportInfoAgent", "/veltrane/VTSKLSupportInfoAgent", "org.freedesktop.Application", "Activate");
    activate << QVariantMap();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(activate, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ErrorMessage) return;
    logEx(LOG_ERR, kLogError, "Error open the support info agent: %s", reply.errorMessage().toUtf8().constData());
    const QString program =
        QString::fromStdString(fnd::environmentSetting("SKL_SUPPORT_AGENT", "/usr/bin/VTSKLSupportInfoAgent"));
    if (!QProcess::startDetached(program, {}))
        logEx(LOG_ERR, kLogError, "Error start the support info agent %s", program.toUtf8().constData());
}

namespace {

void userNotificationCallBack(VTUserNotification::Response response) {
    if (response == VTUserNotification::AlternateResponse) VTCrashReporter::openSupportInfoAgent();
    std::exit(0);
}

}  // namespace

void VTCrashReporter::notifyToUser() {
    notification_ = std::make_unique<VTUserNotification>(
        QStringLiteral("skerrylink fatal error"),
        QStringLiteral("Fatal error occured. Please send support info to the Veltrane."), QStringLiteral("Close"),
        QStringLiteral("Support Info"), 60, &userNotificationCallBack);
    if (!notification_->show()) {
        logEx(LOG_ERR, kLogError, "Error show the fatal error notification");
        notification_.reset();
    }
}

void VTCrashReporter::run() {
    if (notification_) QCoreApplication::exec();
}
