#include "DeviceNodes.h"

#include "SerialClock/SerialPortResolver.h"
#include "StandardFolders.h"

#include <libudev.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace sc {

namespace {

// Slaves of the pseudo-terminal multiplexer have these majors.
constexpr unsigned kFirstPtySlaveMajor = 136;
constexpr unsigned kPtySlaveMajors = 8;

bool isPseudoTerminal(dev_t device) {
    return major(device) >= kFirstPtySlaveMajor && major(device) < kFirstPtySlaveMajor + kPtySlaveMajors;
}

// Virtual terminals, the console and /dev/tty belong to the "tty" subsystem too, but no device
// of the machine stands behind them.
bool isHardwareTty(dev_t device) {
    std::unique_ptr<udev, decltype(&udev_unref)> context(udev_new(), udev_unref);
    if (!context) return false;
    std::unique_ptr<udev_device, decltype(&udev_device_unref)> node(
        udev_device_new_from_devnum(context.get(), 'c', device), udev_device_unref);
    if (!node) return false;
    const char* subsystem = udev_device_get_subsystem(node.get());
    return subsystem && std::strcmp(subsystem, "tty") == 0 && udev_device_get_parent(node.get()) != nullptr;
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
    return isHardwareTty(st.st_rdev);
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
