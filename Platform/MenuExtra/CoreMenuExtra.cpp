/*
 * Adds, finds and removes menu extras by asking a separate server program over the session bus.
 * Adding starts the server if needed, has it load the bundle and then writes a desktop autostart
 * entry so that the extra returns at the next login. Finding and removing never start the server:
 * if it is not running, the extra counts as not found. The bundle identifier ties the calls
 * together, as it names the extra to the server and also names the autostart file.
 */
#include "CoreMenuExtra.h"

#include "CodeBundle.h"
#include "NSLog.h"
#include "SerialClock/Clock.h"
#include "StandardFolders.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

#include <syslog.h>

namespace menuextra {

namespace {

constexpr qint64 kServerStartMs = 10000;
constexpr qint64 kServerPollMs = 100;
constexpr int kCallTimeoutMs = 5000;

bool serverRuns() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // There is no interface without a session bus, and a failed query yields false, so both count
    // as not running.
    return bus && bus->isServiceRegistered(kMenuExtraServerName).value();
}

// The server's answer to one request, or kMenuExtraServerUnavailable; a refusal is logged with
// the server's reason.
int ask(const char* method, const QString& argument) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kMenuExtraServerName, kMenuExtraServerPath, kMenuExtraServerInterface, method);
    call << argument;
    // Blocks without running the event loop, so the caller may stand still for up to five seconds.
    const QDBusReply<int> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.isValid()) return reply.value();
    // Only AccessDenied counts as the server's refusal and becomes kMenuExtraBadBundle, whichever
    // method was called. Other errors, a timeout among them, mean the server could not be asked.
    if (reply.error().type() != QDBusError::AccessDenied) return kMenuExtraServerUnavailable;
    fnd::NSLog("Menu extra server: %s", reply.error().message().toUtf8().constData());
    return kMenuExtraBadBundle;
}

// True once the server's name is on the bus. A successful startDetached only says that the process
// was launched, not that it can take calls yet.
bool startServer() {
    if (serverRuns()) return true;
    if (!QProcess::startDetached(menuExtraServerProgram(), {})) {
        syslog(LOG_ERR, "Menu extra server %s not started", menuExtraServerProgram().toUtf8().constData());
        return false;
    }
    // Up to 100 looks, 100 ms apart. The count adds up the pauses only, so time spent in the bus
    // queries comes on top.
    for (qint64 waited = 0; waited < kServerStartMs; waited += kServerPollMs) {
        if (serverRuns()) return true;
        serialclock::Delay(kServerPollMs);
    }
    // One last look, as the loop ends with a pause.
    return serverRuns();
}

// A desktop entry's Exec argument in double quotes; paths with characters that need escaping
// are not written (none of the suite's install paths has them).
std::optional<QString> quotedArgument(const QString& text) {
    // Quote, backtick, dollar and backslash need escaping inside a quoted Exec argument, "%"
    // begins a field code, and a line break would end the entry's line.
    static const QRegularExpression unsafe(QStringLiteral("[\"`$\\\\\\n\\r%]"));
    if (text.contains(unsafe)) return std::nullopt;
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Writes an entry that starts the server with the bundle's path as its argument. False means that
// no new entry is in place.
bool writeAutostartEntry(const QString& identifier, const QString& bundlePath) {
    const std::optional<QString> program = quotedArgument(menuExtraServerProgram());
    const std::optional<QString> bundle = quotedArgument(bundlePath);
    // The bundle's path also supplies the Name line, so this check keeps line breaks out of that
    // too.
    if (!program || !bundle) return false;
    const QString path = autostartEntryPath(identifier);
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure leaves
    // an earlier entry whole. commit() also reports a failed write, which is why write()'s result
    // is not looked at.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QString entry = QStringLiteral(
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=%1\n"
                              "Exec=%2 %3\n"
                              "NoDisplay=true\n"
                              "X-GNOME-Autostart-enabled=true\n")
                              .arg(QFileInfo(bundlePath).completeBaseName(), *program, *bundle);
    file.write(entry.toUtf8());
    return file.commit();
}

}  // namespace

QString menuExtraServerProgram() {
    return QString::fromStdString(fnd::environmentSetting("SKL_MENUEXTRA_SERVER", "/usr/bin/skl_menuextra_server"));
}

// Adding and removing both take the path from here, so they meet at the same file; adding a bundle
// again replaces its entry.
QString autostartEntryPath(const QString& bundleIdentifier) {
    return QString::fromStdString(fnd::preferencesFolder()) + "/autostart/" + bundleIdentifier + ".desktop";
}

// The bundle is checked before the server is started, and the autostart entry comes last, so a
// bundle that the server turns down is not started at login. The two int arguments are ignored.
int CoreMenuExtraAddMenuExtra(const QUrl& bundleFileUrl, int, int) {
    if (!bundleFileUrl.isLocalFile()) return kMenuExtraBadBundle;
    // Made absolute because the path is used by another process and again at login, where the
    // working directory may differ.
    const QString path = QFileInfo(bundleFileUrl.toLocalFile()).absoluteFilePath();
    const std::optional<fnd::CodeBundle> bundle = fnd::CodeBundle::withPath(path);
    // Without an identifier the extra could not be found or removed later, nor its autostart file
    // named.
    if (!bundle || bundle->identifier().isEmpty()) return kMenuExtraBadBundle;
    if (!startServer()) return kMenuExtraServerUnavailable;
    const int result = ask("Load", path);
    if (result != kMenuExtraOK) return result;
    // The extra is already loaded at this point, so a missing entry is only logged and the call
    // still succeeds.
    if (!writeAutostartEntry(bundle->identifier(), path))
        syslog(LOG_WARNING, "Menu extra %s: no autostart entry written", bundle->identifier().toUtf8().constData());
    return kMenuExtraOK;
}

int CoreMenuExtraGetMenuExtra(const QString& bundleIdentifier, MenuExtraRef* extra) {
    if (!serverRuns()) return kMenuExtraNotFound;
    const int result = ask("Get", bundleIdentifier);
    // Filled in only on success; `extra` may be null when the caller just wants to know whether
    // the extra is there.
    if (result == kMenuExtraOK && extra) extra->bundleIdentifier = bundleIdentifier;
    return result;
}

int CoreMenuExtraRemoveMenuExtra(const MenuExtraRef& extra, int) {
    // Done first and whatever the server's state, so the extra stays away at the next login even
    // when this call returns kMenuExtraNotFound. A file that is not there does no harm.
    QFile::remove(autostartEntryPath(extra.bundleIdentifier));
    if (!serverRuns()) return kMenuExtraNotFound;
    return ask("Remove", extra.bundleIdentifier);
}

}  // namespace menuextra
