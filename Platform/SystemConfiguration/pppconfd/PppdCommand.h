#pragma once
// The pppd run of one link, built from the service's options: the argument vector (no shell,
// no secret; our ip-up and ip-down scripts), the options file with user name and password
// (mode 0600) and the chat script.
// Values from outside are checked first; a refused value names itself in the error.
#include "PropertyList.h"

#include <optional>
#include <string>
#include <vector>

namespace sc {

struct PppdSettings {
    std::string pppd;           // SKL_PPPD, default /usr/sbin/pppd
    std::string chat;           // SKL_CHAT, default /usr/sbin/chat
    std::string scriptsFolder;  // modem scripts a service may name: <root>/etc/skerrylink/modem-scripts
    std::string runFolder;      // per-link files: <root>/run/skerrylink/ppp
    std::string hookFolder;     // where skl-ppp-ip-up and skl-ppp-ip-down lie: SKL_PPP_HOOKS, else the controller's
    std::string controllerSocket;
    static PppdSettings fromEnvironment();
};

struct PppdCommand {
    std::vector<std::string> argv;
    std::string deviceName;  // the port name the service gives
    std::string device;      // its node, as pppd gets it
    std::string optionsPath;
    std::string optionsText;  // holds the password: written 0600, removed with the link
    std::string chatPath;     // empty when no chat script is generated
    std::string chatText;
    std::string recordPath;   // what a restarted controller needs to take the link over
    unsigned maxConnect = 0;  // seconds, 0 for no limit

    static std::optional<PppdCommand> fromService(const std::string& serviceId, uint32_t link,
                                                  const fnd::PlistValue& options, const PppdSettings& settings,
                                                  std::string* error);
    // Only the paths of a link's files.
    static PppdCommand filesOf(uint32_t link, const PppdSettings& settings);
    // Writes the options and the chat script as new files in the checked run folder; a file
    // that is there already is never written to.
    bool writeFiles() const;
    void removeFiles() const;
};

bool isDialNumber(const std::string& number);
bool isPlainText(const std::string& text);           // no control characters
std::string quotePppdWord(const std::string& text);  // "..." with \ and " escaped
// The chat script of a dial-up: the commands in turn, each after the "OK" of the one before,
// then the dial command, waiting for "CONNECT"; every text quoted for chat.
std::string chatScript(const std::vector<std::string>& commands, const std::string& dialCommand);

}  // namespace sc
