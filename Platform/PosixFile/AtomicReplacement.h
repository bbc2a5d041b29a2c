#pragma once
// Replacing a file whole, for every layer that writes settings: readers see the old bytes
// or the new ones, never a part, and a failed write leaves the old file as it was.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace posixfile {

// Writes go to a hidden temporary file beside the target (".<name>.XXXXXX", so that folder
// watchers can tell it from real entries) that has its permissions before its first byte;
// commit syncs it, renames it over the target and syncs the folder, so the new file
// survives a power loss. Destroying an uncommitted replacement removes the temporary file.
class AtomicReplacement {
  public:
    explicit AtomicReplacement(std::string path);
    ~AtomicReplacement();
    AtomicReplacement(const AtomicReplacement&) = delete;
    AtomicReplacement& operator=(const AtomicReplacement&) = delete;

    bool open(mode_t mode);
    bool write(const char* data, std::size_t size);
    bool commit();
    void discard();
    // The temporary file's descriptor while open, else -1.
    int descriptor() const { return fd_; }
    // errno of the first failure, 0 when none.
    int error() const { return error_; }

  private:
    bool fail();

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    int error_ = 0;
};

// open, write and commit in one; on failure errno tells why.
bool replaceFile(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace posixfile
