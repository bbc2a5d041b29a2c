#pragma once
// Serial device names from outside: only a plain node name under /dev that is a character device.
#include <optional>
#include <string>

namespace sc {

bool isPlainNodeName(const std::string& name);  // no "/", no control characters, not "." or ".."
// "/dev/<name>", else "/dev/cu.<name>", when that is a character device.
std::optional<std::string> serialDevicePath(const std::string& name);

}  // namespace sc
