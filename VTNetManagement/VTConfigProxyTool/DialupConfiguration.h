#pragma once
// The system's own dial-up configuration of a modem, from checked profile fields: its PPP
// service in the network preferences, a chat file of its init commands and dial number, and a
// pppd peer that dials with that chat file. No user name, password or PIN goes there.
#include "ProfileFields.h"

#include <string>

namespace proxytool {

struct DialupFiles {
    // <name> is the port name in its file-name form (sc::portFileName).
    std::string chatPath;  // <root>/etc/skerrylink/modem-scripts/skerrylink-<name>.chat
    std::string peerPath;  // <root>/etc/ppp/peers/skerrylink-<name>
};

DialupFiles dialupFilesFor(const std::string& portName);
// The chat file: ground and connect init commands in order, then ATD and the dial number.
std::string chatScript(const ProfileFields& fields);
// The pppd peer options for `devicePath`, connecting with the chat file.
std::string peerOptions(const std::string& devicePath, const std::string& chatPath);

// Writes the three parts; false with the reason when one fails.
bool writeDialupConfiguration(const ProfileFields& fields, std::string* error);

}  // namespace proxytool
