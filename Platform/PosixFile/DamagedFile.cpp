/*
 * Reads a file whole under a size limit, and renames a damaged one so that its old path is free
 * again. The two don't call each other: a caller reads, judges the bytes itself and passes its
 * finding to setAside as the fault.
 */
#include "DamagedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <syslog.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace posixfile {

std::optional<std::string> readBounded(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    int error = 0;
    struct stat st {};
    // Refuses a regular file that is too large before reading any of it. For other kinds the size
    // tells nothing, so they are bounded by the loop alone.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) > limit) error = EFBIG;
    // Read up to one byte past the bound: a file that grows while it is read is refused too.
    char buffer[65536];
    while (!error) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        // Exactly limit bytes still pass: with a limit of 10, a tenth byte is kept and an eleventh
        // ends the read with EFBIG.
        if (bytes.size() + std::size_t(n) > limit) {
            error = EFBIG;
            break;
        }
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    if (error) {
        // Set after the close, which could have overwritten errno. An empty file isn't an error
        // and gives an empty string.
        errno = error;
        return std::nullopt;
    }
    return bytes;
}

SetAside setAside(const std::string& path, const std::string& what, const std::string& fault) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // UTC, to the second and without colons: eight digits, T, six digits, Z.
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", gmtime_r(&now, &utc));
    const std::string aside = path + ".damaged-" + stamp;
    SetAside result;
    result.moved = ::rename(path.c_str(), aside.c_str()) == 0;
    if (result.moved) result.path = aside;
    result.text =
        "Damaged " + what + " " + path + " (" + fault + ") " +
        (result.moved ? "set aside as " + aside : "cannot be set aside: " + std::string(std::strerror(errno)));
    syslog(LOG_ERR, "%s", result.text.c_str());
    return result;
}

}  // namespace posixfile
