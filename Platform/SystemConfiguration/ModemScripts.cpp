/*
 * Both paths go through realpath before anything is compared, so symbolic links and ".." are
 * already gone when the prefix, type and ownership checks run on the final file.
 */
#include "ModemScripts.h"

#include <sys/stat.h>
#include <climits>
#include <cstdlib>

namespace sc {

namespace {

bool rootOnly(const struct stat& st) { return st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

}  // namespace

std::optional<std::string> approvedModemScript(const std::string& path, const std::string& folder) {
    char resolvedFolder[PATH_MAX];
    char resolvedPath[PATH_MAX];
    if (!::realpath(folder.c_str(), resolvedFolder) || !::realpath(path.c_str(), resolvedPath)) return std::nullopt;
    // The added slash keeps out siblings: with the folder /a/b, the file /a/bc/x does not begin
    // with "/a/b/".
    const std::string inside = std::string(resolvedFolder) + "/";
    const std::string resolved = resolvedPath;
    if (resolved.compare(0, inside.size(), inside) != 0) return std::nullopt;
    struct stat folderStat {};
    struct stat fileStat {};
    if (::stat(resolvedFolder, &folderStat) != 0 || !S_ISDIR(folderStat.st_mode) || !rootOnly(folderStat))
        return std::nullopt;
    if (::stat(resolvedPath, &fileStat) != 0 || !S_ISREG(fileStat.st_mode) || !rootOnly(fileStat)) return std::nullopt;
    return resolved;
}

}  // namespace sc
