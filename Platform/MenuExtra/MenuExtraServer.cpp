/*
 * Loads menu-extra bundles into this process and keeps each loaded extra in a map under its bundle
 * identifier. The slots Load, Get and Remove first check which user is calling, then work on that
 * map. Load shares its work with load, which the program also calls directly for the bundles on
 * its command line. A bundle must pass the folder check before any of its code is loaded, and
 * taking out the last extra emits a signal that the program ends on.
 */
#include "MenuExtraServer.h"

#include "CodeBundle.h"
#include "CoreMenuExtra.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>

#include <syslog.h>
#include <unistd.h>

namespace menuextra {

bool MenuExtraServer::start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes on the bus before the name does, so a client that sees the name finds the
    // object already answering.
    if (!bus.registerObject(kMenuExtraServerPath, this, QDBusConnection::ExportAllSlots)) return false;
    return bus.registerService(kMenuExtraServerName);
}

bool MenuExtraServer::callerIsOurUser() {
    // A direct call within the process has no bus message and so no sender to check.
    if (!calledFromDBus()) return true;
    QDBusConnectionInterface* bus = connection().interface();
    const QDBusReply<uint> uid = bus ? bus->serviceUid(message().service()) : QDBusReply<uint>();
    if (uid.isValid() && uid.value() == ::getuid()) return true;
    // The error is the caller's whole answer: once it is sent, Qt doesn't send the slot's return
    // value.
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Not a program of this user"));
    return false;
}

QString MenuExtraServer::refusal(const QString& bundlePath) {
    // Resolves symbolic links and "..", so a link inside a bundle folder that leads elsewhere is
    // judged by its target. A path that doesn't exist gives an empty string and is refused below.
    const QString bundle = QFileInfo(bundlePath).canonicalFilePath();
    // The build tree's bundles count only for a server of the build tree.
    QStringList folders{QStringLiteral(SKL_INSTALLED_BUNDLES)};
    if (QCoreApplication::applicationDirPath().startsWith(QStringLiteral(SKL_BUILD_TREE "/")))
        folders << QStringLiteral(SKL_BUILT_BUNDLES);
    for (const QString& folder : folders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // The added slash keeps a sibling out: with the folder /a/extras, /a/extras/x passes but
        // /a/extras2/x doesn't.
        if (!bundle.isEmpty() && !canonical.isEmpty() && bundle.startsWith(canonical + '/')) return {};
    }
    return QStringLiteral("Not a bundle of the suite: %1").arg(bundlePath);
}

int MenuExtraServer::load(const QString& bundlePath) {
    if (const QString refused = refusal(bundlePath); !refused.isEmpty()) {
        syslog(LOG_ERR, "Menu extra not loaded: %s", refused.toUtf8().constData());
        if (calledFromDBus()) sendErrorReply(QDBusError::AccessDenied, refused);
        return kMenuExtraBadBundle;
    }
    const std::optional<fnd::CodeBundle> bundle = fnd::CodeBundle::withPath(QFileInfo(bundlePath).absoluteFilePath());
    if (!bundle || bundle->identifier().isEmpty()) return kMenuExtraBadBundle;
    // Loading an extra twice succeeds without a second initWithBundle, which would replace its
    // status item.
    if (extras_.count(bundle->identifier())) return kMenuExtraOK;
    QString error;
    auto* extra = qobject_cast<NSMenuExtra*>(bundle->principalObject(kMenuExtraPluginIID, &error));
    if (!extra) {
        syslog(LOG_ERR, "Menu extra not loaded: %s", error.toUtf8().constData());
        return kMenuExtraBadBundle;
    }
    // The principal object outlives Remove, which only drops its status item, so a bundle added
    // again comes through here with the same object and is initialised anew.
    if (!extra->isInMenuBar() && !extra->initWithBundle(bundle->path())) return kMenuExtraBadBundle;
    extras_[bundle->identifier()] = extra;
    return kMenuExtraOK;
}

int MenuExtraServer::Load(const QString& bundlePath) {
    if (!callerIsOurUser()) return kMenuExtraBadBundle;
    return load(bundlePath);
}

int MenuExtraServer::Get(const QString& bundleIdentifier) {
    if (!callerIsOurUser()) return kMenuExtraNotFound;
    return extras_.count(bundleIdentifier) ? kMenuExtraOK : kMenuExtraNotFound;
}

int MenuExtraServer::Remove(const QString& bundleIdentifier) {
    if (!callerIsOurUser()) return kMenuExtraNotFound;
    const auto it = extras_.find(bundleIdentifier);
    if (it == extras_.end()) return kMenuExtraNotFound;
    // The code stays loaded with its object: a bundle's principal object lives as long as the process.
    it->second->removeFromMenuBar();
    extras_.erase(it);
    // The program connects its quit to this through a queued connection, so this slot returns
    // before the event loop ends.
    if (extras_.empty()) emit lastExtraRemoved();
    return kMenuExtraOK;
}

}  // namespace menuextra
