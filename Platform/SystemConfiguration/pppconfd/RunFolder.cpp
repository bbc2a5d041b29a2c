/*
 * Guards and names the files of the run folder. prepareRunFolder must succeed before anything
 * secret is written there; linkFilePath and linkNumbersIn share one naming scheme, so a change to
 * one needs the same change in the other.
 */
#include "RunFolder.h"

#include "StandardFolders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sc {

bool prepareRunFolder(const std::string& folder, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = folder + ": " + why;
        return false;
    };
    if (!fnd::makeFolders(folder.substr(0, folder.rfind('/')), 0755)) return refuse(std::strerror(errno));
    // An existing entry is no error yet; the checks below decide whether it may be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return refuse(std::strerror(errno));
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder is refused as "not a folder".
    if (::lstat(folder.c_str(), &st) != 0) return refuse(std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return refuse("not a folder");
    if (st.st_uid != ::geteuid()) return refuse("owned by another user");
    if ((st.st_mode & 077) != 0) return refuse("open to other users");
    return true;
}

std::string linkFilePath(const std::string& folder, uint32_t link, const char* kind) {
    return folder + "/link-" + std::to_string(link) + "." + kind;
}

std::set<uint32_t> linkNumbersIn(const std::string& folder) {
    std::set<uint32_t> links;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return links;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, "link-", 5) != 0 || name[5] < '1' || name[5] > '9') continue;
        char* end = nullptr;
        errno = 0;
        const unsigned long number = std::strtoul(name + 5, &end, 10);
        // "link-12.chat" gives 12; "link-12" has no dot and is skipped. A link's several files
        // give one number, since the result is a set.
        if (errno == 0 && *end == '.' && number < 0x80000000u) links.insert(uint32_t(number));
    }
    ::closedir(dir);
    return links;
}

}  // namespace sc
