#pragma once
// Replacing a file whole: readers see the old bytes or the new ones, never a part.
#include <string>
#include <sys/types.h>

namespace fnd {

// Writes `bytes` to a hidden temporary file beside `path` (".<name>.XXXXXX", so that folder
// watchers can tell it from real entries), syncs it and renames it over `path`. On failure the
// previous file stays and the temporary one is removed; errno tells why.
bool writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode);

}  // namespace fnd
