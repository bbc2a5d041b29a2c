// skl_menuextra_server [bundle ...]: the menu-bar server of the user's session, loading the
// bundles given (as its autostart entry asks) and then those that programs add.
#include "GuardedApplication.h"
#include "MenuExtraServer.h"

#include <QApplication>

#include <syslog.h>

static int programMain(int argc, char** argv) {
    openlog("skl_menuextra_server", LOG_PID | LOG_CONS, LOG_USER);
    fnd::GuardedApplication<QApplication> app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("skerrylink"));
    menuextra::MenuExtraServer server;
    if (!server.start()) {
        syslog(LOG_NOTICE, "Another menu extra server runs");
        return 1;
    }
    QObject::connect(&server, &menuextra::MenuExtraServer::lastExtraRemoved, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    const QStringList bundles = app.arguments().mid(1);
    int loaded = 0;
    for (const QString& bundle : bundles)
        if (server.load(bundle) == 0) ++loaded;
    if (!bundles.isEmpty() && loaded == 0) return 1;
    return app.exec();
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
