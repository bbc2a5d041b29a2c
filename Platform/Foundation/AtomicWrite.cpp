/*
 * Writes the bytes to a temporary file in the target's folder and renames it into place, with ok
 * carrying success from step to step so that nothing is renamed after a failure.
 */
#include "AtomicWrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace fnd {

bool writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode) {
    const std::size_t slash = path.rfind('/');
    // "a/b.txt" gives the folder "a" and the temporary "a/.b.txt.XXXXXX". Staying in one folder
    // keeps the rename within one file system.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    // mkstemp creates the file for its owner alone; fchmod then sets the mode exactly, whatever
    // the umask.
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += std::size_t(n);
    }
    // Synced before the rename, so that the final name does not point at data that a crash could
    // still lose.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the condition so that it runs after a failure too.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
    }
    return ok;
}

}  // namespace fnd
