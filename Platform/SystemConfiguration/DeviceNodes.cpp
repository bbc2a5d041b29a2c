#include "DeviceNodes.h"

#include "SerialClock/SerialPortResolver.h"
#include "SerialClock/UdevSerialPorts.h"
#include "StandardFolders.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>

namespace sc {

namespace {

// Slaves of the pseudo-terminal multiplexer have these majors.
constexpr unsigned kFirstPtySlaveMajor = 136;
constexpr unsigned kPtySlaveMajors = 8;

bool isPseudoTerminal(dev_t device) {
    return major(device) >= kFirstPtySlaveMajor && major(device) < kFirstPtySlaveMajor + kPtySlaveMajors;
}

}  // namespace

bool isPlainNodeName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 90) return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7F) return false;
    return true;
}

std::optional<std::string> portNodePath(const std::string& name) {
    if (!isPlainNodeName(name)) return std::nullopt;
    // A port is named as the naming table names it, since its node changes on replug; a
    // kernel node name is taken as it stands.
    std::string path = "/dev/" + name;
    if (const auto port = serialclock::SerialPortResolver::Resolve(QString::fromStdString(name)))
        path = port->Path.toStdString();
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return std::string(resolved);
    return std::nullopt;
}

bool isSerialLineNode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    if (isPseudoTerminal(st.st_rdev)) return fnd::environmentSetting("SKL_ALLOW_PTY_MODEM", "") == "1";
    // Only a port the port list holds: never the console, a virtual terminal or a UART of the machine.
    return !serialclock::UdevSerialPorts::NameOfNode(st.st_rdev, serialclock::SerialPortNames::Shipped()).isEmpty();
}

std::optional<std::string> serialDevicePath(const std::string& name) {
    std::optional<std::string> node = portNodePath(name);
    if (!node || !isSerialLineNode(*node)) return std::nullopt;
    return node;
}

std::string portFileName(const std::string& name) {
    return serialclock::SerialPortResolver::FileName(QString::fromStdString(name)).toStdString();
}

std::string portLinkPath(const std::string& name) {
    return serialclock::SerialPortResolver::LinkPath(QString::fromStdString(name)).toStdString();
}

}  // namespace sc
