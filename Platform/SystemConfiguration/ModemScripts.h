#pragma once
// Modem (chat) scripts named from outside: trusted only inside the root-owned scripts folder.
#include <optional>
#include <string>

namespace sc {

// The resolved path of `path` when it is a regular file inside `folder`, and both the file
// and the folder belong to root and are writable by nobody else; none otherwise.
std::optional<std::string> approvedModemScript(const std::string& path, const std::string& folder);

}  // namespace sc
