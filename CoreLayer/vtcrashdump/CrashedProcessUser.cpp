/*
 * Looks up the account that owns a numbered entry of /proc and then turns the calling process into
 * that account. The lookup copies ids, name, home and session bus address into the object, and the
 * switch works from those copies alone. So the lookup has to succeed first, while the caller may
 * still read the other process's environment.
 */
#include "CrashedProcessUser.h"

#include "DamagedFile.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The value of `name` in the process's environment; none when it is not set or the process is
// gone, also while its environment is read.
std::string environmentValue(const std::string& procFolder, const std::string& name) {
    const std::optional<std::string> read = posixfile::readBounded(procFolder + "/environ");
    if (!read) return {};
    const std::string& all = *read;
    const std::string prefix = name + "=";
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        // Entries are NUL-separated, and the prefix includes "=" so that a longer name cannot
        // match. In "A=1\0HOME=/x\0" the entry for HOME has start 4 and end 11, which gives
        // substr(9, 2), "/x".
        if (all.compare(start, prefix.size(), prefix) == 0)
            return all.substr(start + prefix.size(), end - start - prefix.size());
        start = end + 1;
    }
    return {};
}

}  // namespace

std::optional<CrashedProcessUser> CrashedProcessUser::of(const std::string& pidText) {
    // Digits alone keep the path built below to one entry of /proc; "self" or a text with a slash
    // is refused.
    if (pidText.empty() || pidText.size() > 19 || pidText.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::string folder = "/proc/" + pidText;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return std::nullopt;
    const passwd* entry = ::getpwuid(st.st_uid);
    if (!entry) return std::nullopt;
    CrashedProcessUser user;
    user.uid = st.st_uid;
    user.gid = entry->pw_gid;
    user.name = entry->pw_name;
    user.home = entry->pw_dir;
    user.sessionBus = environmentValue(folder, "DBUS_SESSION_BUS_ADDRESS");
    if (user.sessionBus.empty()) user.sessionBus = "unix:path=/run/user/" + std::to_string(user.uid) + "/bus";
    return user;
}

bool CrashedProcessUser::becomeThisUser() const {
    // The order matters: once setuid has given up root, the groups and the group id can no longer
    // be changed.
    if (::initgroups(name.c_str(), gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return false;
    if (::getuid() != uid || ::geteuid() != uid || ::getgid() != gid || ::getegid() != gid) return false;
    // No way back to root.
    if (uid != 0 && ::setuid(0) == 0) return false;
    ::clearenv();
    const std::string runtime = "/run/user/" + std::to_string(uid);
    // The first failure ends the chain; the ids are already switched by then, so the caller must
    // not carry on as root.
    return ::setenv("PATH", "/usr/bin:/bin", 1) == 0 && ::setenv("HOME", home.c_str(), 1) == 0 &&
           ::setenv("USER", name.c_str(), 1) == 0 && ::setenv("LOGNAME", name.c_str(), 1) == 0 &&
           ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1) == 0 &&
           ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.c_str(), 1) == 0;
}
