/*
 * Tells whether the daemon runs, starts it through systemd or a start-up item, and puts right the
 * access rights of two folders. Each repair begins with its own check and does nothing when that
 * passes; otherwise it tries what the user may do himself. Only the shared folder's repair and the
 * start-up item go on to privileged runs, and these need authorization() first, which authorized_
 * remembers for the object's lifetime.
 */
#include "VTNetMgrStarter.h"

#include "PrivilegedRun.h"
#include "StandardFolders.h"
#include "VTException.h"
#include "VTNetMsg.h"
#include "VTProcesses.h"
#include "VTRegistry.h"
#include "VTSKLProfilesManager.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cstring>

namespace {

// The shared folder is root's, as the install makes it: nothing of the suite writes there as a user
// (each user's update state lies in his own folders), so no one else may write there either.
constexpr mode_t kSharedMode = 0755;
// Must name the same mode as kSharedMode: chmod and mkdir get this text, while the check compares
// the number.
constexpr const char* kSharedModeText = "0755";

// Only connects and sends nothing. A socket file left behind by a daemon that has ended refuses
// the connection, so it does not count as running.
bool socketAnswers() {
    const QByteArray path = VTNetMgrSocketPath();
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return answers;
}

// lstat does not follow links, so a dangling link exists and a caller can recognize a link as
// such. When nothing is found, st is filled with zeros.
bool exists(const std::string& path, struct stat* st = nullptr) {
    struct stat s {};
    const bool found = ::lstat(path.c_str(), &s) == 0;
    if (st) *st = s;
    return found;
}

std::string storePath() {
    return vtRegistryPath(kVTRegistryUserDomain, kVTRegistryApplicationSupportFolder,
                          VTSKLProfilesManager::repositorySubfolder(), VTSKLProfilesManager::repositoryFileName());
}

std::string parentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Gives the user back the rights on what he owns; what he does not own stays as it is.
bool repairOwnEntry(const std::string& path, mode_t rights) {
    struct stat st {};
    // Nothing there means nothing to repair, which counts as success.
    if (!exists(path, &st)) return true;
    // chmod follows links and would change the target, so a link is refused.
    if (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Rights are only added: a file of mode 0440 given 0600 becomes 0640.
    return ::chmod(path.c_str(), (st.st_mode & 07777) | rights) == 0;
}

}  // namespace

std::unique_ptr<VTNetMgrStarter> VTNetMgrStarter::defaultStarter() { return std::make_unique<VTNetMgrStarter>(); }

std::string VTNetMgrStarter::unitPath() { return fnd::systemPath("/lib/systemd/system/vtnetmgrd.service"); }

std::string VTNetMgrStarter::startupItemPath() {
    return fnd::environmentSetting("SKL_STARTUP_ITEM", "/usr/lib/skerrylink/StartupItems/VTNetMgr/VTNetMgr");
}

std::string VTNetMgrStarter::sharedFolder() { return fnd::systemPath("/var/lib/skerrylink"); }

bool VTNetMgrStarter::isValid() const { return VTProcesses::getPidProcessWithName("vtnetmgrd") > 0 || socketAnswers(); }

// The unit is preferred when installed, and systemctl is then run without authorization(). The
// result is that of the program run; isValid is not asked again afterwards.
bool VTNetMgrStarter::start() {
    if (isValid()) return true;
    syslog(LOG_WARNING, "WARNING!!! Skerrylink network manager(server) not running");
    if (exists(unitPath())) return security::runProgram({"/usr/bin/systemctl", "start", "vtnetmgrd.service"});
    if (!authorized_) authorization();
    return security::runPrivileged(startupItemPath(), {"start"});
}

void VTNetMgrStarter::stop() { fnd::VTException::raise("Possibility to stop vtnetmgr not implemented"); }

// Asks the user nothing; it only makes sure that the program for privileged runs can be executed,
// and throws when it can't.
void VTNetMgrStarter::authorization() {
    // Root holds the right; everyone else is asked by pkexec at each privileged run.
    if (::geteuid() != 0 && ::access(security::privilegedCommand("", {}).front().c_str(), X_OK) != 0)
        fnd::VTException::raise("Fatal error. Imposible to create authorization reference");
    authorized_ = true;
}

bool VTNetMgrStarter::copyAuthorization() const { return ::geteuid() == 0; }

bool VTNetMgrStarter::checkPermissions() const {
    struct stat st {};
    // The mask keeps the setuid, setgid and sticky bits in the comparison, so 01777 or 02755 fails
    // as well as 0775.
    return ::stat(sharedFolder().c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 07777) == kSharedMode;
}

bool VTNetMgrStarter::repairPermissions() {
    if (checkPermissions()) return true;
    const std::string folder = sharedFolder();
    // Works without any question when the process owns the folder or is root. Checking again
    // catches the case where the mode was set but the path is no directory.
    if (::chmod(folder.c_str(), kSharedMode) == 0 && checkPermissions()) return true;
    if (!authorized_) authorization();
    // mkdir's -m sets the mode regardless of the umask. Without -p the parent folder must exist
    // already.
    const bool made = exists(folder) ? security::runPrivileged("/bin/chmod", {kSharedModeText, folder})
                                     : security::runPrivileged("/bin/mkdir", {"-m", kSharedModeText, folder});
    return made && security::runPrivileged("/bin/chown", {"0:0", folder});
}

// A missing folder or file is fine, as there is nothing to repair yet. The folder needs write and
// search rights together, since creating or replacing a file in it takes both.
bool VTNetMgrStarter::checkPermissionsForUser() const {
    const std::string file = storePath();
    const std::string folder = parentOf(file);
    if (!exists(folder)) return true;
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
    return !exists(file) || ::access(file.c_str(), R_OK | W_OK) == 0;
}

bool VTNetMgrStarter::repairPermissionsForUser() {
    if (checkPermissionsForUser()) return true;
    const std::string file = storePath();
    // The folder comes first: without search rights on it, lstat on the file fails and the file
    // would pass as absent. The last check is needed because right mode bits don't ensure access,
    // for example on a read-only file system.
    return repairOwnEntry(parentOf(file), S_IRWXU) && repairOwnEntry(file, S_IRUSR | S_IWUSR) &&
           checkPermissionsForUser();
}
