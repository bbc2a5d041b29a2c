/*
 * Copies a package into a newly made folder that belongs to the effective user, so that later
 * steps can work on a file which changes to the original no longer reach. make checks the parent
 * folder, opens the source once, examines that open file and copies from it within a size limit.
 * The object owns the folder and the copy, and its destructor removes both, so it has to live as
 * long as the copy is needed.
 */
#include "PrivateCopy.h"

#include "AtomicReplacement.h"
#include "StandardFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {
constexpr off_t kPackageLimit = off_t(512) * 1024 * 1024;

// Closes the file on each early return of make. Copying is barred because two owners would close
// the same number twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Returns false so that a caller can report and leave in one statement; failure must not be null.
bool failed(std::string* failure, const std::string& what) {
    *failure = what;
    return false;
}
}  // namespace

PrivateCopy::~PrivateCopy() {
    // The file goes first, since rmdir removes only an empty folder.
    if (!path_.empty()) ::unlink(path_.c_str());
    if (!folder_.empty()) ::rmdir(folder_.c_str());
}

bool PrivateCopy::make(const std::string& source, std::string* failure) {
    const std::string shared = fnd::systemPath("/var/lib/skerrylink");
    struct stat st {};
    // Made at boot; a system that has not booted since the install has it made here.
    if (::lstat(shared.c_str(), &st) != 0 && errno == ENOENT) ::mkdir(shared.c_str(), 0755);
    // lstat does not follow a link, so a link to a folder is refused too. Mode 0775 fails because
    // 0775 & 022 is 020, while 0755 passes.
    if (::lstat(shared.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022))
        return failed(failure, "the folder " + shared + " is not the installer's own");
    std::string folder = shared + "/update-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return failed(failure, "no folder for the package: " + std::string(std::strerror(errno)));
    // Stored once the folder exists, so that the destructor also clears up after a later failure.
    folder_ = folder;

    // Not blocking on a pipe, not following a link, not taking a terminal.
    Descriptor in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // Examines the opened file and not its path, so the answer holds for the very file that is
    // read below.
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return failed(failure, "the package " + source + " is no file that can be read");
    if (st.st_size > kPackageLimit) return failed(failure, "the package is too large");
    // The copy keeps the file's name, which the installer may show.
    const std::string copy = folder_ + "/" + source.substr(source.find_last_of('/') + 1);
    posixfile::AtomicReplacement out(copy);
    const auto notCopied = [&] {
        return failed(failure, "the package cannot be copied: " + std::string(std::strerror(out.error())));
    };
    if (!out.open(0600)) return notCopied();
    std::vector<char> chunk(1 << 16);
    off_t total = 0;
    for (;;) {
        const ssize_t got = ::read(in.get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failed(failure, "the package cannot be read: " + std::string(std::strerror(errno)));
        if (got == 0) break;
        // The file may grow while it is read.
        total += got;
        // Tested before the chunk is written, so the copy cannot exceed the limit.
        if (total > kPackageLimit) return failed(failure, "the package is too large");
        if (!out.write(chunk.data(), size_t(got))) return notCopied();
    }
    if (!out.commit()) return notCopied();
    // Set only after the commit, so a path is held only for a complete copy.
    path_ = copy;
    return true;
}
