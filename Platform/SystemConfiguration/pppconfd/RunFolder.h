#pragma once
// The controller's folder of per-link files, "link-<n>.<kind>": options (user name and
// password), chat script and the link's record. Only a folder of the controller's own user that
// nobody else may enter is used.
#include <cstdint>
#include <set>
#include <string>

namespace sc {

// Makes the folder (0700), or checks one that exists: a real folder of this user, closed to others.
bool prepareRunFolder(const std::string& folder, std::string* error);
std::string linkFilePath(const std::string& folder, uint32_t link, const char* kind);
// The numbers of the links that have a file in the folder.
std::set<uint32_t> linkNumbersIn(const std::string& folder);

}  // namespace sc
