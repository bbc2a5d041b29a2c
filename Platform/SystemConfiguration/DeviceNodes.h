#pragma once
// Modem ports named from outside: the name resolves to a device node, and only a serial line is
// taken as a modem: a tty the serial library's port list holds (USB modem interfaces, PC cards,
// Bluetooth and IrDA lines), never the console or a UART of the machine. Pseudo-terminals count
// only when SKL_ALLOW_PTY_MODEM=1 (tests).
#include <optional>
#include <string>

namespace sc {

bool isPlainNodeName(const std::string& name);  // no "/", no control characters, not "." or ".."
// The node a plain port name stands for now: the port of that name (its "cu.<name>" link
// under the system root, else the port list), else "/dev/<name>", resolved; none when
// neither exists.
std::optional<std::string> portNodePath(const std::string& name);
bool isSerialLineNode(const std::string& path);
// The node of a modem port name when it is a serial line.
std::optional<std::string> serialDevicePath(const std::string& name);
// The port name as a part of file names, and <root>/dev/cu.<that>, as the serial library
// forms them for every program (serialclock::SerialPortResolver::FileName).
std::string portFileName(const std::string& name);
std::string portLinkPath(const std::string& name);

}  // namespace sc
