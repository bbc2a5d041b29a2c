/*
 * Locates the installed main application, reads its version and type, and reaches the running one
 * over the session bus. The search first compares bundle identifiers under the applications folder
 * and, if none fits, falls back to names with a known prefix. Version and type queries repeat the
 * search at each call, as no result is kept. The bus side is separate from it: a proxy is handed
 * out once the control service name is registered.
 */
#include "VTSKLFinder.h"

#include "ApplicationBundle.h"
#include "StandardFolders.h"
#include "VTException.h"
#include "VTSKLAppRepository.h"
#include "VTSKLControlInterface.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <syslog.h>

#include <chrono>

namespace {

// Leading spaces and case are ignored, so "  sklTool.app" passes.
bool hasPrefix(const QString& name) {
    const QString trimmed = QString(name).remove(QRegularExpression("^ +"));
    return trimmed.startsWith("SKL", Qt::CaseInsensitive) || trimmed.startsWith("skerrylink", Qt::CaseInsensitive);
}

// The installed bundle with the identifier, as the desktop's application registry would name it.
std::optional<QString> bundleWithIdentifier(const QString& folder, const QString& identifier, int depth) {
    // The starting folder has depth 0, so folders down to three levels below it are listed. This
    // bounds the recursion.
    if (depth > 3) return std::nullopt;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Bundles are compared but not entered, so an application nested in another one is not
        // found. Entries come sorted by name, which makes the first match predictable when several
        // bundles share the identifier.
        if (entry.suffix() == "app") {
            const std::optional<ApplicationBundle> bundle = ApplicationBundle::withPath(entry.filePath().toStdString());
            const std::optional<fnd::PlistValue> info = bundle ? bundle->infoDictionary() : std::nullopt;
            const fnd::PlistValue* id = info ? info->find("CFBundleIdentifier") : nullptr;
            if (id && QString::fromStdString(id->stringValue()) == identifier) return entry.filePath();
        } else if (std::optional<QString> found = bundleWithIdentifier(entry.filePath(), identifier, depth + 1)) {
            return found;
        }
    }
    return std::nullopt;
}

// The CFBundleVersion of the bundle at the path.
std::optional<QString> bundleVersion(const std::optional<QString>& path) {
    // Each step passes an absent result on, so a missing path, bundle, dictionary or key all end
    // as no version.
    const std::optional<ApplicationBundle> bundle =
        path ? ApplicationBundle::withPath(path->toStdString()) : std::nullopt;
    const std::optional<fnd::PlistValue> info = bundle ? bundle->infoDictionary() : std::nullopt;
    const fnd::PlistValue* version = info ? info->find("CFBundleVersion") : nullptr;
    if (!version || !version->isString()) return std::nullopt;
    return QString::fromStdString(version->stringValue());
}

}  // namespace

VTSKLControlProxy::VTSKLControlProxy()
    : QDBusAbstractInterface(kVTSKLControlServiceName, kVTSKLControlObjectPath, kVTSKLExternalCommProtocol,
                             QDBusConnection::sessionBus(), nullptr) {}

std::unique_ptr<VTSKLFinder> VTSKLFinder::sklFinder() { return std::make_unique<VTSKLFinder>(); }

QString VTSKLFinder::sklMainAppBundleId() {
    // The SKL_ID setting can put another identifier in place of the default; the search and the
    // log line both use the result.
    const QString id = QString::fromStdString(fnd::environmentSetting("SKL_ID", "veltrane.skerrylink"));
    syslog(LOG_NOTICE, "sklId(%s)", id.toUtf8().constData());
    return id;
}

QString VTSKLFinder::applicationsFolder() {
    return QString::fromStdString(fnd::environmentSetting("SKL_APPLICATIONS", "/usr/lib/skerrylink"));
}

std::optional<QString> VTSKLFinder::getPathForSKL() const {
    if (std::optional<QString> path = getPathForSKLIn(applicationsFolder())) return path;
    // Reached only when no bundle has the identifier. getPathForSKLIn has no such fallback, so
    // getVersionIn can find nothing in a folder where getVersion succeeds.
    return findSKLApplicationInPath(applicationsFolder());
}

std::optional<QString> VTSKLFinder::getPathForSKLIn(const QString& folder) const {
    return bundleWithIdentifier(folder, sklMainAppBundleId(), 0);
}

std::optional<QString> VTSKLFinder::findSKLApplicationInPath(const QString& folder) const {
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // The prefix is required at every level: "SKL Tools/SKL.app" is found, "Tools/SKL.app" is
        // not. Unlike the identifier search, this one has no depth limit.
        if (!hasPrefix(entry.fileName()) || !entry.isDir()) continue;
        if (entry.suffix() == "app") return entry.filePath();
        if (std::optional<QString> found = findSKLApplicationInPath(entry.filePath())) return found;
    }
    return std::nullopt;
}

bool VTSKLFinder::isSKLLaunched() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // There is no bus interface without a session bus connection, and that counts as not launched.
    return bus && bus->isServiceRegistered(kVTSKLControlServiceName).value();
}

// Blocks the calling thread. The name is checked before the deadline, so even 0 seconds gives one
// check, followed by a one-second sleep. With 2.5 seconds the checks fall at about 0, 1 and 2
// seconds, and null comes back at about 3.
std::unique_ptr<VTSKLControlProxy> VTSKLFinder::getSKLProxyWithTimeout(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (isSKLLaunched()) return std::make_unique<VTSKLControlProxy>();
        QThread::sleep(1);
        if (std::chrono::steady_clock::now() >= deadline) return nullptr;
    }
}

std::optional<QString> VTSKLFinder::getVersion() const { return bundleVersion(getPathForSKL()); }

std::optional<QString> VTSKLFinder::getVersionIn(const QString& folder) const {
    return bundleVersion(getPathForSKLIn(folder));
}

int64_t VTSKLFinder::getAppType() const {
    const std::optional<QString> path = getPathForSKL();
    // -1 stands for an application or repository that was not found; 0 can still come from a
    // repository without a numeric type.
    if (!path) return -1;
    try {
        return VTAppRepository::fromBundleWithPath(*path).getAppType();
    } catch (const fnd::VTException& e) {
        // Only the failure to open the store is turned into -1. Other reasons, such as an invalid
        // bundle, go on to the caller.
        if (e.reason() == "Fatal error! SKL app local repository not available") return -1;
        throw;
    }
}
