#include "PrivatePolkit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

constexpr int kStartMs = 30000;
constexpr int kInstallMs = 600000;

bool failed(std::string* error, const std::string& what) {
    *error = what + ": " + std::strerror(errno);
    return false;
}

bool mountOver(const QString& source, const QString& target, const char* type, unsigned long flags,
               const QString& options, std::string* error) {
    if (::mount(source.toUtf8().constData(), target.toUtf8().constData(), type, flags,
                options.isEmpty() ? nullptr : options.toUtf8().constData()) == 0)
        return true;
    return failed(error, "mount " + target.toStdString());
}

// A layer that takes the writes over `folder`, below it the staged files (when there are) and the
// machine's own.
bool writableLayer(const QString& scratch, const QString& folder, const QString& staged, std::string* error) {
    const QString name = QString(folder).remove(0, 1);
    const QString upper = scratch + "/upper/" + name, work = scratch + "/work/" + name;
    if (!QDir().mkpath(upper) || !QDir().mkpath(work)) return failed(error, "mkdir " + upper.toStdString());
    const QString lower = QDir(staged).exists() ? staged + ":" + folder : folder;
    return mountOver("overlay", folder, "overlay", 0, "lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + work,
                     error);
}

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions) {
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size() && file.setPermissions(permissions);
}

// Runs `done` until it holds or the time is up, a pause between rounds: its other side is a process.
bool waitFor(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

}  // namespace

PrivatePolkit::~PrivatePolkit() {
    if (portMaster_ >= 0) ::close(portMaster_);
    // polkitd ends with its bus.
    bus_.terminate();
    if (!bus_.waitForFinished(5000)) bus_.kill();
    bus_.waitForFinished();
    // The machine's view again, for a next case in this process.
    for (auto folder = covered_.rbegin(); folder != covered_.rend(); ++folder)
        ::umount2(folder->toUtf8().constData(), MNT_DETACH);
    if (scratchMounted_) ::umount2(scratch_.path().toUtf8().constData(), MNT_DETACH);
}

bool PrivatePolkit::start(const std::string& account, const std::string& actionId, std::string* error) {
    if (::geteuid() != 0) {
        *error = "a private polkit needs root";
        return false;
    }
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed(error, "private mount namespace");
    return mountScratch(error) && install(error) && layOver(error) && freshDev(error) &&
           startBusAndPolkit(account, actionId, error);
}

bool PrivatePolkit::mountScratch(std::string* error) {
    if (!scratch_.isValid()) return failed(error, "temporary folder");
    // On a memory file system of the namespace's own: nothing is left behind when it ends.
    if (!mountOver("tmpfs", scratch_.path(), "tmpfs", 0, "mode=0755", error)) return false;
    scratchMounted_ = true;
    return true;
}

bool PrivatePolkit::install(std::string* error) {
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DESTDIR", scratch_.filePath("stage"));
    install.setProcessEnvironment(environment);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(SKL_SOURCE_DIR "/scripts/install.sh", {SKL_BINARY_DIR});
    if (install.waitForFinished(kInstallMs) && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0)
        return true;
    *error = "scripts/install.sh: " + install.readAll().right(2000).toStdString();
    return false;
}

bool PrivatePolkit::layOver(std::string* error) {
    const QString stage = scratch_.filePath("stage");
    // The installed tree is read-only, as the machine's /usr is to its users.
    return covered("/usr",
                   mountOver("overlay", "/usr", "overlay", MS_RDONLY, "lowerdir=" + stage + "/usr:/usr", error)) &&
           covered("/etc", writableLayer(scratch_.path(), "/etc", stage + "/etc", error)) &&
           covered("/var", writableLayer(scratch_.path(), "/var", stage + "/var", error)) &&
           covered("/run", mountOver("tmpfs", "/run", "tmpfs", 0, "mode=0755", error));
}

bool PrivatePolkit::covered(const QString& folder, bool mounted) {
    if (mounted) covered_ << folder;
    return mounted;
}

bool PrivatePolkit::freshDev(std::string* error) {
    // The machine's nodes a program needs, bound into a /dev of the namespace's own; the tunnel
    // device carries a link of the fake pppd.
    const QString dev = scratch_.filePath("dev");
    if (!QDir().mkpath(dev) || !mountOver("tmpfs", dev, "tmpfs", 0, "mode=0755", error) ||
        !QDir().mkpath(dev + "/pts") || !QDir().mkpath(dev + "/shm"))
        return failed(error, "private /dev");
    for (const char* node : {"null", "zero", "full", "random", "urandom", "tty", "net/tun"}) {
        const QString target = dev + "/" + node;
        if (!writeFile(target, {}, QFile::ReadOwner) ||
            !mountOver(QString("/dev/") + node, target, nullptr, MS_BIND, {}, error))
            return false;
    }
    for (const char* link : {"fd", "stdin", "stdout", "stderr"})
        if (!QFile::link(QFile::symLinkTarget(QString("/dev/") + link), dev + "/" + link))
            return failed(error, std::string("/dev/") + link);
    // Pseudo-terminals of its own: the machine's ptmx finds only the machine's pts folder.
    if (!QFile::link("pts/ptmx", dev + "/ptmx")) return failed(error, "/dev/ptmx");
    return mountOver("devpts", dev + "/pts", "devpts", 0, "newinstance,ptmxmode=0666,mode=0620", error) &&
           mountOver("tmpfs", dev + "/shm", "tmpfs", 0, "mode=1777", error) &&
           covered("/dev", mountOver(dev, "/dev", nullptr, MS_BIND | MS_REC, {}, error));
}

bool PrivatePolkit::linkSerialPort(const std::string& portName, std::string* error) {
    // A pseudo-terminal of the private /dev stands for the card's line, as on the road; the
    // machine's own serial ports are no modem's.
    portMaster_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (portMaster_ < 0 || ::grantpt(portMaster_) != 0 || ::unlockpt(portMaster_) != 0)
        return failed(error, "/dev/ptmx");
    if (::symlink(::ptsname(portMaster_), ("/dev/cu." + portName).c_str()) != 0)
        return failed(error, "link /dev/cu." + portName);
    return allowPseudoTerminalModems(error);
}

bool PrivatePolkit::allowPseudoTerminalModems(std::string* error) {
    QFile environment("/etc/environment");
    if (!environment.open(QIODevice::Append) || environment.write("SKL_ALLOW_PTY_MODEM=1\n") < 0)
        return failed(error, "/etc/environment");
    return true;
}

bool PrivatePolkit::startBusAndPolkit(const std::string& account, const std::string& actionId, std::string* error) {
    // One rule, as an administrator would write it for this account.
    const QByteArray rule =
        "polkit.addRule(function(action, subject) {\n"
        "    if (action.id == \"" +
        QByteArray::fromStdString(actionId) + "\" && subject.user == \"" + QByteArray::fromStdString(account) +
        "\") return polkit.Result.YES;\n});\n";
    if (!writeFile("/etc/polkit-1/rules.d/50-test-account.rules", rule,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        return failed(error, "polkit rule");
    if (!QDir().mkpath("/run/dbus")) return failed(error, "/run/dbus");
    // What the bus says (every service a program asks it for) goes to a file of the scratch.
    bus_.setProcessChannelMode(QProcess::MergedChannels);
    bus_.setStandardOutputFile(scratch_.filePath("system-bus.log"));
    bus_.start("dbus-daemon", {"--system", "--nofork", "--nopidfile"});
    if (!waitFor([] { return QFileInfo::exists("/run/dbus/system_bus_socket"); }, kStartMs)) {
        *error = "the private system bus did not start";
        return false;
    }
    // The bus starts polkitd on the first request, as the system's does; it serves once it has
    // read the installed action.
    const bool serves = waitFor(
        [&] {
            QProcess query;
            query.start("pkaction", {"--action-id", QString::fromStdString(actionId)});
            return query.waitForFinished(kStartMs) && query.exitStatus() == QProcess::NormalExit &&
                   query.exitCode() == 0;
        },
        kStartMs);
    if (!serves) *error = "polkitd does not know the action " + actionId;
    return serves;
}

bool PrivatePolkit::prepareRoad(std::string* error) {
    QProcess tmpfiles;
    tmpfiles.setProcessChannelMode(QProcess::MergedChannels);
    tmpfiles.start("systemd-tmpfiles", {"--create", "/usr/lib/tmpfiles.d/skerrylink.conf"});
    if (!tmpfiles.waitForFinished(kStartMs) || tmpfiles.exitStatus() != QProcess::NormalExit ||
        tmpfiles.exitCode() != 0) {
        *error = "systemd-tmpfiles: " + tmpfiles.readAll().toStdString();
        return false;
    }
    // The serial ports' lock folder, which every user writes, as the machine's.
    if (!QDir().mkpath("/run/lock") || ::chmod("/run/lock", 01777) != 0) return failed(error, "/run/lock");
    // With no system logger the daemons log to the console.
    if (!writeFile("/dev/console", {}, QFile::ReadOwner | QFile::WriteOwner)) return failed(error, "/dev/console");
    return allowPseudoTerminalModems(error);
}

QStringList PrivatePolkit::writtenBelow(const QString& folder) const {
    QStringList written;
    const QString upper = scratch_.filePath("upper");
    QDirIterator files(upper + folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) written << files.next().mid(upper.size());
    written.sort();
    return written;
}
