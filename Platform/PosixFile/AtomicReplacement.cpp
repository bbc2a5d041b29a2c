/*
 * Writes new content to a temporary file and renames it over the target, which is one atomic step.
 * The calls go open, write any number of times, then commit. Any failure runs through fail, which
 * records the first errno and discards the temporary file, after which the object takes no further
 * work.
 */
#include "AtomicReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace posixfile {

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicReplacement::AtomicReplacement(std::string path) : path_(std::move(path)) {}

AtomicReplacement::~AtomicReplacement() { discard(); }

bool AtomicReplacement::fail() {
    // Keeps the first error, and puts EIO in place of an errno of 0 so that a failure never reads
    // as success.
    if (!error_) error_ = errno ? errno : EIO;
    discard();
    errno = error_;
    return false;
}

bool AtomicReplacement::open(mode_t mode) {
    if (fd_ >= 0 || error_) return false;
    const std::size_t slash = path_.rfind('/');
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    // Lies in the target's own folder because a rename can't cross file systems: /a/b.conf is
    // written as /a/.b.conf.XXXXXX.
    temporary_ = folderOf(path_) + "/." + name + ".XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temporary_.clear();
        return fail();
    }
    // Sets the mode exactly, since mkostemp creates the file as 0600 and fchmod ignores the umask.
    if (::fchmod(fd_, mode) != 0) return fail();
    return true;
}

bool AtomicReplacement::write(const char* data, std::size_t size) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return fail();
        }
        // A write may take only part of the data, so the loop goes on from where it stopped.
        done += std::size_t(n);
    }
    return true;
}

bool AtomicReplacement::commit(Durability durability) {
    if (fd_ < 0) return false;
    const bool durable = durability == Durability::Durable;
    if (durable && ::fsync(fd_) != 0) return fail();
    // Given up before the close, so that discard can't close the same number again if the close or
    // rename fails.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) return fail();
    // The temporary name no longer exists after the rename; clearing it keeps the destructor from
    // unlinking it.
    temporary_.clear();
    if (durable) syncFolder(folderOf(path_));
    return true;
}

void AtomicReplacement::discard() {
    // The destructor runs before the caller of replaceFile reads errno, so the cleanup must not
    // change it.
    const int saved = errno;
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    errno = saved;
}

bool replaceFile(const std::string& path, std::string_view bytes, mode_t mode, Durability durability) {
    AtomicReplacement file(path);
    return file.open(mode) && file.write(bytes.data(), bytes.size()) && file.commit(durability);
}

}  // namespace posixfile
