/*
 * Turns one service's options into what a pppd run needs: an argument vector, the text of a
 * private options file and, for a plain dial number, a chat script. Building and writing are
 * separate steps: fromService checks the options and fills a PppdCommand in memory, writeFiles
 * puts its texts into the run folder as new files, and removeFiles deletes them when the link is
 * over. Text from the service is checked or quoted for the reader it ends up with, which is pppd's
 * option parser, chat or the shell that runs the connect command.
 */
#include "PppdCommand.h"

#include "DeviceNodes.h"
#include "ModemScripts.h"
#include "PppMessages.h"
#include "RunFolder.h"
#include "SCSchemaDefinitions.h"
#include "StandardFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <utility>

namespace sc {

namespace {

const fnd::PlistValue* entry(const fnd::PlistValue& options, const char* section, const char* key) {
    const fnd::PlistValue* dict = options.find(section);
    return dict ? dict->find(key) : nullptr;
}

std::string text(const fnd::PlistValue& options, const char* section, const char* key) {
    const fnd::PlistValue* value = entry(options, section, key);
    return value ? value->stringValue() : std::string();  // strings and data alike
}

// A missing entry and one that is no number both give 0, which the callers take as "off" or "use
// the default".
int64_t number(const fnd::PlistValue& options, const char* section, const char* key) {
    const fnd::PlistValue* value = entry(options, section, key);
    return value && value->isNumber() ? value->intValue() : 0;
}

// The id becomes an argument of pppd (ipparam and linkname), so only letters, digits and hyphens
// pass: no slash, space or control character.
bool isIdentifier(const std::string& id) {
    if (id.empty() || id.size() > 80) return false;
    for (char c : id)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
    return true;
}

// Escapes nothing, so the word must hold no single quote; fromService refuses such paths before it
// calls this.
std::string shellQuoted(const std::string& word) { return "'" + word + "'"; }

bool writeFile(const std::string& path, const std::string& content) {
    // O_EXCL makes the open fail when the name exists already, even as a dangling symbolic link,
    // so the password cannot land in a file that somebody else prepared.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The umask can only take bits away from the mode given to open, so fchmod sets exactly 0600.
    // A short write counts as a failure.
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, content.data(), content.size()) == ssize_t(content.size());
    // The close comes first in the expression so that the descriptor is released after a failed
    // write too.
    return (::close(fd) == 0) && ok;
}

}  // namespace

PppdSettings PppdSettings::fromEnvironment() {
    char self[PATH_MAX] = {};
    // readlink adds no terminator, so the string is built from the returned length. When it fails,
    // ownFolder stays empty, and with an empty hookFolder fromService leaves the ip-up and ip-down
    // scripts out.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string ownFolder = n > 0 ? std::string(self, std::size_t(n)) : std::string();
    ownFolder = ownFolder.substr(0, ownFolder.rfind('/'));
    return {
        fnd::environmentSetting("SKL_PPPD", "/usr/sbin/pppd"), fnd::environmentSetting("SKL_CHAT", "/usr/sbin/chat"),
        fnd::systemPath("/etc/skerrylink/modem-scripts"),      fnd::systemPath("/var/run/skerrylink/ppp"),
        fnd::environmentSetting("SKL_PPP_HOOKS", ownFolder),   pppControllerPath()};
}

bool isDialNumber(const std::string& number) {
    // "*99#" and "0,5551234" pass, while "555 1234" is refused for its space. Letters other than
    // the dial modifiers are refused, so the number cannot carry further modem commands.
    if (number.empty() || number.size() > 40) return false;
    for (char c : number)
        if (!(isdigit(static_cast<unsigned char>(c)) || std::string("*#+,pPwWtT").find(c) != std::string::npos))
            return false;
    return true;
}

namespace {

std::string chatQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // In a chat script the backslash starts an escape and the caret a control character, so
        // both are escaped along with the quote that would end the string.
        if (c == '\\' || c == '"' || c == '^') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// For {"AT"} and "ATD123" the lines after the ABORT and TIMEOUT settings are: "" "AT", then OK
// "ATD123", then CONNECT "". The first expect string is empty, so that chat sends at once instead
// of waiting for the modem to speak first.
std::string chatScript(const std::vector<std::string>& commands, const std::string& dialCommand) {
    std::string script = "ABORT \"BUSY\"\nABORT \"NO CARRIER\"\nABORT \"NO DIALTONE\"\nABORT \"ERROR\"\nTIMEOUT 60\n";
    std::string expect = "\"\"";
    for (const std::string& command : commands) {
        script += expect + " " + chatQuoted(command) + "\n";
        expect = "OK";
    }
    return script + expect + " " + chatQuoted(dialCommand) + "\nCONNECT \"\"\n";
}

// Bytes from 0x80 up pass, so UTF-8 text is accepted, and so is an empty string.
bool isPlainText(const std::string& value) {
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// Does not deal with line breaks, which would end the option's line in the file; callers run
// isPlainText first.
std::string quotePppdWord(const std::string& value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The first refused value ends the build with nothing written to the run folder, so there is
// nothing to clean up after an error.
std::optional<PppdCommand> PppdCommand::fromService(const std::string& serviceId, uint32_t link,
                                                    const fnd::PlistValue& options, const PppdSettings& settings,
                                                    std::string* error) {
    auto refuse = [&](const std::string& why) -> std::optional<PppdCommand> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!isIdentifier(serviceId)) return refuse("invalid service id");
    const std::string deviceName = text(options, kSCEntNetInterface, kSCPropNetInterfaceDeviceName);
    const auto device = serialDevicePath(deviceName);
    if (!device) return refuse("the device is no serial device node");
    int64_t speed = number(options, kSCEntNetModem, kSCPropNetModemSpeed);
    // A missing, zero or negative speed becomes 115200; only a positive one can fail the range
    // check below.
    if (speed <= 0) speed = 115200;
    if (speed < 300 || speed > 4000000) return refuse("invalid speed");

    PppdCommand command = filesOf(link, settings);
    // writeFiles and removeFiles read an empty chatPath as "no chat script", so the path is put
    // back only in the dial number branch.
    const std::string chatPath = std::exchange(command.chatPath, {});  // only when one is made
    command.deviceName = deviceName;
    command.device = *device;
    // User name and password stay out of this vector because other users can read a process's
    // arguments; pppd gets them through the options file.
    command.argv = {settings.pppd, *device, std::to_string(speed), "nodetach", "file", command.optionsPath};
    if (number(options, kSCEntNetModem, "HardwareFlowControl")) command.argv.push_back("crtscts");

    const std::string user = text(options, kSCEntNetPPP, kSCPropNetPPPAuthName);
    const std::string password = text(options, kSCEntNetPPP, kSCPropNetPPPAuthPassword);
    if (!isPlainText(user) || !isPlainText(password) || user.size() > 255 || password.size() > 255)
        return refuse("invalid user name or password");
    // pppd then does not demand that the peer authenticate itself, as a dial-in server normally
    // will not.
    command.optionsText = "noauth\n";
    if (!user.empty()) command.optionsText += "user " + quotePppdWord(user) + "\n";
    if (!password.empty()) command.optionsText += "password " + quotePppdWord(password) + "\n";

    const std::string script = text(options, kSCEntNetModem, kSCPropNetModemConnectionScript);
    const std::string dial = text(options, kSCEntNetPPP, kSCPropNetPPPCommRemoteAddress);
    std::string chatFile;
    // A named script wins over a dial number. With neither there is no connect argument, and pppd
    // starts talking on the line directly.
    if (!script.empty()) {
        const auto approved = sc::approvedModemScript(script, settings.scriptsFolder);
        if (!approved) return refuse("the modem script is not allowed");
        chatFile = *approved;
    } else if (!dial.empty()) {
        if (!isDialNumber(dial)) return refuse("invalid dial number");
        command.chatPath = chatPath;
        command.chatText = chatScript({"AT"}, "ATD" + dial);
        chatFile = command.chatPath;
    }
    if (!chatFile.empty()) {
        // pppd hands the connect command to a shell, and a single quote in either path would end
        // the quoting done by shellQuoted.
        if (settings.chat.find('\'') != std::string::npos || chatFile.find('\'') != std::string::npos)
            return refuse("invalid chat path");
        command.argv.push_back("connect");
        command.argv.push_back(shellQuoted(settings.chat) + " -v -f " + shellQuoted(chatFile));
    }
    // Needs both the switch and a positive time; with the switch on and no timer, no idle limit is
    // passed.
    if (number(options, kSCEntNetPPP, kSCPropNetPPPDisconnectOnIdle) > 0) {
        const int64_t idle = number(options, kSCEntNetPPP, kSCPropNetPPPDisconnectOnIdleTimer);
        if (idle > 0) command.argv.insert(command.argv.end(), {"idle", std::to_string(idle)});
    }
    if (number(options, kSCEntNetPPP, kSCPropNetPPPUseSessionTimer) > 0) {
        const int64_t limit = number(options, kSCEntNetPPP, kSCPropNetPPPSessionTimer);
        if (limit > 0) {
            command.maxConnect = unsigned(limit);
            command.argv.insert(command.argv.end(), {"maxconnect", std::to_string(limit)});
        }
    }
    if (!settings.hookFolder.empty()) {
        // pppd's set option takes one name=value word and puts it into the environment of its
        // scripts, which is how they learn the controller's socket.
        if (!isPlainText(settings.controllerSocket) || settings.controllerSocket.find('=') != std::string::npos)
            return refuse("invalid controller socket path");
        command.argv.insert(command.argv.end(), {"ip-up-script", settings.hookFolder + "/skl-ppp-ip-up",
                                                 "ip-down-script", settings.hookFolder + "/skl-ppp-ip-down", "set",
                                                 "SKL_PPPCONFD=" + settings.controllerSocket});
    }
    // usepeerdns asks the peer for name servers; the lines pppd prints about them are what
    // applyPppdLine collects.
    command.argv.insert(command.argv.end(), {"noipdefault", "usepeerdns", "defaultroute", "lock", "ipparam", serviceId,
                                             "linkname", serviceId});
    return command;
}

// Link 3 gets link-3.options, link-3.chat and link-3.link. As chatPath is set here even if no chat
// script was made, removeFiles on this result clears all three, which suits a caller that knows
// only the number.
PppdCommand PppdCommand::filesOf(uint32_t link, const PppdSettings& settings) {
    PppdCommand command;
    command.optionsPath = linkFilePath(settings.runFolder, link, "options");
    command.chatPath = linkFilePath(settings.runFolder, link, "chat");
    command.recordPath = linkFilePath(settings.runFolder, link, "link");
    return command;
}

bool PppdCommand::writeFiles() const {
    std::string error;
    if (!prepareRunFolder(optionsPath.substr(0, optionsPath.rfind('/')), &error)) {
        std::fprintf(stderr, "pppconfd: %s\n", error.c_str());
        return false;
    }
    // When the chat script fails after this, the options file stays behind until removeFiles is
    // called.
    if (!writeFile(optionsPath, optionsText)) return false;
    return chatPath.empty() || writeFile(chatPath, chatText);
}

// Results are ignored on purpose: a file that was never written is simply not there to delete.
void PppdCommand::removeFiles() const {
    ::unlink(optionsPath.c_str());
    if (!recordPath.empty()) ::unlink(recordPath.c_str());
    if (!chatPath.empty()) ::unlink(chatPath.c_str());
}

}  // namespace sc
