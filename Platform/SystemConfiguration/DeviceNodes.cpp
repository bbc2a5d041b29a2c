#include "DeviceNodes.h"

#include <sys/stat.h>

namespace sc {

namespace {
bool isCharacterDevice(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}
}  // namespace

bool isPlainNodeName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 90) return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7F) return false;
    return true;
}

std::optional<std::string> serialDevicePath(const std::string& name) {
    if (!isPlainNodeName(name)) return std::nullopt;
    for (const std::string& path : {"/dev/" + name, "/dev/cu." + name})
        if (isCharacterDevice(path)) return path;
    return std::nullopt;
}

}  // namespace sc
