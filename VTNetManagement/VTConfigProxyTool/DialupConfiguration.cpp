/*
 * Turns checked profile fields into a chat script, a pppd peer and a stored network service.
 * writeDialupConfiguration resolves the device and takes both file paths from the port name. It
 * writes the chat file first, then the peer, whose connect line names that chat file, and stores
 * the service last through DialupService. The first failure ends the run, and files written by
 * then stay in place.
 */
#include "DialupConfiguration.h"

#include "AtomicReplacement.h"
#include "DeviceNodes.h"
#include "PppdCommand.h"
#include "StandardFolders.h"
#include "VTNetPrefs.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace proxytool {

namespace {

// Within chat's double quotes a backslash, a quote and a caret stand for themselves only when
// escaped.
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool writeSystemFile(const std::string& path, const std::string& content, std::string* error) {
    if (!fnd::makeFolders(folderOf(path), 0755) || !posixfile::replaceFile(path, content, 0644)) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Holds the fields by reference, so they must outlive this object.
class DialupService : public VTNetPrefs::VTSCServiceConfiguratorAbstract {
  public:
    DialupService(const ProfileFields& fields, std::string chatPath)
        : fields_(fields), chatPath_(std::move(chatPath)) {}
    bool configureService(VTNetService* service) override {
        std::vector<std::string> servers;
        const std::string& list = fields_[DNSAdresses];
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            const std::string server = list.substr(start, comma - start);
            if (server != "0.0.0.0") servers.push_back(server);  // "none" in the profile
            start = comma + 1;
        }
        // The chain stops at the first setter that fails, and the result is then false.
        return service->setUserDefinedName(fields_[DeviceName]) &&
               service->setDialNumber(withoutPlaceholder(fields_[DialNumber])) &&
               service->setDNSAddrs(fnd::PlistValue::stringArray(servers)) && service->setConnectScriptPath(chatPath_);
    }

  private:
    const ProfileFields& fields_;
    std::string chatPath_;
};

}  // namespace

DialupFiles dialupFilesFor(const std::string& portName) {
    // Both paths share this name, so a second run for a port replaces its two files instead of
    // adding more.
    const std::string name = sc::portFileName(portName);
    return {fnd::systemPath("/etc/skerrylink/modem-scripts") + "/skerrylink-" + name + ".chat",
            fnd::systemPath("/etc/ppp/peers") + "/skerrylink-" + name};
}

std::string chatScript(const ProfileFields& fields) {
    std::vector<std::string> commands;
    // Ground commands must come before connect commands. A sequence that does not parse adds
    // nothing here, so refusedField has to turn it away beforehand.
    for (Field sequence : {GroundInitSequence, ConnectInitSequence})
        for (std::string& command : initCommands(fields[sequence]).value_or(std::vector<std::string>()))
            commands.push_back(std::move(command));
    return sc::chatScript(commands, "ATD" + withoutPlaceholder(fields[DialNumber]));
}

std::string peerOptions(const std::string& devicePath, const std::string& chatPath) {
    // The chat paths are quoted twice below: single quotes for the shell that runs the connect
    // line, then quotePppdWord for pppd's own reading of the options.
    const std::string chat = sc::PppdSettings::fromEnvironment().chat;
    return "# The modem's dial-up configuration, written by the configurator.\n" + devicePath +
           "\ncrtscts\nlock\nnoauth\nnoipdefault\ndefaultroute\nusepeerdns\nconnect " +
           sc::quotePppdWord("'" + chat + "' -v -f '" + chatPath + "'") + "\n";
}

bool writeDialupConfiguration(const ProfileFields& fields, std::string* error) {
    const std::string& port = fields[BSDDeviceName];
    const auto node = sc::serialDevicePath(port);
    if (!node) {
        *error = "the device is no serial device node";
        return false;
    }
    const DialupFiles files = dialupFilesFor(port);
    const std::string chat = sc::PppdSettings::fromEnvironment().chat;
    // pppd's connect line runs through the shell with both paths in single quotes.
    if (files.chatPath.find('\'') != std::string::npos || chat.find('\'') != std::string::npos) {
        *error = "the chat paths hold a single quote";
        return false;
    }
    const std::string link = sc::portLinkPath(port);  // stays when the node changes on replug
    const std::string device = ::access(link.c_str(), F_OK) == 0 ? link : *node;
    if (!writeSystemFile(files.chatPath, chatScript(fields), error) ||
        !writeSystemFile(files.peerPath, peerOptions(device, files.chatPath), error))
        return false;
    // An exception from the preferences becomes a false result with a reason, like the other
    // failures.
    try {
        VTNetPrefs* prefs = VTNetPrefs::getInstance();
        prefs->updateServices();  // the device's stored service, when it has one
        DialupService values(fields, files.chatPath);
        if (prefs->addActiveServiceForDeviceUsingConfProvider(port, &values)) return true;
        *error = "the network service cannot be stored";
    } catch (...) {
        *error = "the network preferences cannot be opened";
    }
    return false;
}

}  // namespace proxytool
