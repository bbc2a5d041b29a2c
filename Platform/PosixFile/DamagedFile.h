#pragma once
// Files the suite reads back from a user's folders or its own: read whole with a bound, so a huge
// file cannot exhaust memory, and a damaged one moved out of the way with the time in its name,
// so that it is kept for a look and never fails a start again.
#include <cstddef>
#include <optional>
#include <string>

namespace posixfile {

// The largest settings file, store or schedule the suite reads whole.
constexpr std::size_t kMaxReadSize = 16 * 1024 * 1024;

// The file's bytes, or nullopt with errno: EFBIG for a file larger than `limit`.
std::optional<std::string> readBounded(const std::string& path, std::size_t limit = kMaxReadSize);

struct SetAside {
    bool moved = false;
    std::string path;  // the new path, when moved
    std::string text;  // the line logged: "Damaged <what> <path> (<fault>) set aside as <new path>"
};
// Renames `path` to "<path>.damaged-<UTC time>" and logs it to the system log; `what` names the
// file for the reader ("preferences file"), `fault` says what is wrong with it.
SetAside setAside(const std::string& path, const std::string& what, const std::string& fault);

}  // namespace posixfile
