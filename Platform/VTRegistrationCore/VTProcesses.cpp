/*
 * Answers questions about running processes from the text files under /proc, and watches single
 * processes through pidfds. Lookups by name scan the numeric folders there and read each one's
 * comm file; the other queries go straight to the files of a given pid. A process can end at any
 * moment, so an unreadable file counts as no answer. Since the system reuses pids, the start time
 * or a pidfd serves to tell a process from a later one with the same number.
 */
#include "VTProcesses.h"

#include "DamagedFile.h"
#include "Exceptions.h"
#include "VTRegistrationCore.h"

#include <QDir>

#include <sys/syscall.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <functional>

namespace {

// Linux cuts comm to 15 characters, so a longer program name never matches in full.
std::optional<std::string> processName(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    std::string name = VTProcesses::procFile(pid, "comm");
    if (name.empty()) return std::nullopt;
    if (name.back() == '\n') name.pop_back();
    return name;
}

// Entries are sorted as text, so 10 comes before 9 and the first match need not be the lowest pid.
// Folders whose names aren't numbers are skipped, as are processes gone since the listing.
pid_t findProcess(const std::function<bool(const std::string&)>& matches, pid_t none) {
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number) continue;
        const std::optional<std::string> name = processName(pid);
        if (name && matches(*name)) return pid;
    }
    return none;
}

}  // namespace

std::string VTProcesses::procFile(pid_t pid, const char* name) {
    // Read plainly: a file object brings up the framework's object and thread machinery, and maps
    // their pages into the process, for a few bytes.
    return posixfile::readBounded(fnd::format("/proc/%d/%s", int(pid), name)).value_or(std::string());
}

pid_t VTProcesses::getPidProcessWithName(const std::string& name) {
    return findProcess([&](const std::string& n) { return n == name; }, -1);
}

// No match gives 0 here but -1 in getPidProcessWithName, so callers must test for the right one.
pid_t VTProcesses::getPidProcessLikeName(const std::string& part) {
    return findProcess([&](const std::string& n) { return n.find(part) != std::string::npos; }, 0);
}

char* VTProcesses::getNameProcessWithPid(pid_t pid) {
    const std::optional<std::string> name = processName(pid);
    return name ? getStrBytes(*name) : nullptr;
}

std::optional<uid_t> VTProcesses::getUidProcessWithPid(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    for (const QByteArray& line : QByteArray::fromStdString(procFile(pid, "status")).split('\n'))
        if (line.startsWith("Uid:")) {
            // The line lists the real, effective, saved and filesystem ids, separated by tabs that
            // simplified turns into blanks. An id is returned only if all four agree: 1000 four
            // times gives 1000, but 1000 0 0 0 gives nothing.
            const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
            bool number = false;
            const uid_t uid = uid_t(fields.value(0).toUInt(&number));
            bool same = fields.size() == 4;
            for (const QByteArray& field : fields) same = same && field == fields.value(0);
            if (number && same) return uid;
        }
    return std::nullopt;
}

std::optional<unsigned long long> VTProcesses::getStartTimeProcessWithPid(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    const QByteArray stat = QByteArray::fromStdString(procFile(pid, "stat"));
    // The name in parentheses may hold blanks and parentheses: the fields follow the last ")".
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0) return std::nullopt;
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    // After the name: state is field 3 of the whole line, start time field 22.
    bool ok = false;
    // The list begins at field 3, so field 22 sits at index 19. A line that is too short yields an
    // empty value, which fails to convert and gives nullopt. The time counts clock ticks since
    // boot.
    const unsigned long long start = fields.value(22 - 3).toULongLong(&ok);
    return ok ? std::optional<unsigned long long>(start) : std::nullopt;
}

// The caller owns the descriptor and must close it; a failed call also gives -1, which isRunning
// accepts and answers with false.
int VTProcesses::openPidFd(pid_t pid) { return pid > 0 ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1; }

// Signal 0 delivers nothing and only checks that the process can be signalled. Any failure, a
// missing permission included, reads as not running.
bool VTProcesses::isRunning(int pidFd) {
    return pidFd >= 0 && ::syscall(SYS_pidfd_send_signal, pidFd, 0, nullptr, 0) == 0;
}
