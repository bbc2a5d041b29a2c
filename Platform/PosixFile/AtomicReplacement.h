#pragma once
// Replacing a file whole, for every layer that writes settings: readers see the old bytes
// or the new ones, never a part, and a failed write leaves the old file as it was.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace posixfile {

// What a commit waits for. Durable: the file and its folder are synced, so the new file
// survives a power loss. RunTime: the rename alone, for run-time state under /run, which no
// restart of the machine keeps anyway; a busy disk then holds up nobody who writes it.
enum class Durability { Durable, RunTime };

// Writes go to a hidden temporary file beside the target (".<name>.XXXXXX", so that folder
// watchers can tell it from real entries) that has its permissions before its first byte;
// commit renames it over the target, with the syncs its durability asks for. Destroying an
// uncommitted replacement removes the temporary file.
class AtomicReplacement {
  public:
    explicit AtomicReplacement(std::string path);
    ~AtomicReplacement();
    AtomicReplacement(const AtomicReplacement&) = delete;
    AtomicReplacement& operator=(const AtomicReplacement&) = delete;

    bool open(mode_t mode);
    bool write(const char* data, std::size_t size);
    bool commit(Durability durability = Durability::Durable);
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
bool replaceFile(const std::string& path, std::string_view bytes, mode_t mode,
                 Durability durability = Durability::Durable);

}  // namespace posixfile
