#include "VTSKLSupportInfoAgentManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include <QLocale>

#include "VTHardware.h"
#include "VTSKLSupportInfoSettings.h"
#include "VTSecureStream.h"

VTSKLSupportInfoAgentManager& VTSKLSupportInfoAgentManager::getInstance() {
    static VTSKLSupportInfoAgentManager manager;
    return manager;
}

// The key is the installation's, shared with the support staff; it is never built in.
VTSKLSupportInfoAgentManager::VTSKLSupportInfoAgentManager() {
    setKeyData(VTSKLSupportInfoSettings::value("AccessKey"));
}

fnd::PlistValue VTSKLSupportInfoAgentManager::systemInfo() const {
    const VTHardware hardware = VTHardware::fromSettings();
    fnd::PlistValue info = fnd::PlistValue::dictionary();
    info.set("_TITLE_", "System Info Overview:");
    auto setPresent = [&info](const char* label, const std::optional<std::string>& value) {
        if (value) info.set(label, *value);
    };
    setPresent("HardwareID", hardware.copyHWID());
    setPresent("OS Version", hardware.copyOSVersion());
    setPresent("Machine Model", hardware.copyMachineModel());
    setPresent("CPU Type", hardware.copyProcType());
    info.set("Number Of CPUs", std::to_string(hardware.getCPUCount()));
    info.set("CPU Speed", VTHardware::copyReadableFrequencyString(hardware.getProcSpeed()));
    info.set("Memory", VTHardware::copyReadableBytesString(hardware.getTotalMem()));
    setPresent("Startup Disk", hardware.copyStartupVolumeName());
    const QStringList languages = QLocale::system().uiLanguages();
    info.set("Current Localization", languages.isEmpty() ? "en" : languages.front().toStdString());
    return info;
}

void VTSKLSupportInfoAgentManager::setKeyData(const std::string& code) {
    if (code.size() > kKeySize) return;
    clearKeyData();
    std::copy(code.begin(), code.end(), pKeyData.begin());
}

void VTSKLSupportInfoAgentManager::clearKeyData() { pKeyData.fill('\0'); }

bool VTSKLSupportInfoAgentManager::isValidKeyData() const {
    return strnlen(pKeyData.data(), pKeyData.size()) == kKeySize;
}

std::string VTSKLSupportInfoAgentManager::keyBytes() const { return std::string(pKeyData.data(), kKeySize); }

std::optional<std::string> VTSKLSupportInfoAgentManager::encryptData(const std::string& data) const {
    if (!isValidKeyData()) return std::nullopt;
    return vtsecure::writeSecureStream(data, keyBytes());
}

std::optional<std::string> VTSKLSupportInfoAgentManager::decryptData(const std::string& data) const {
    if (!isValidKeyData()) return std::nullopt;
    return vtsecure::readSecureStream(data, keyBytes());
}

std::string VTSKLSupportInfoAgentManager::descriptionForValue(const std::string* value) {
    return value && !value->empty() ? *value : "No Info";
}

std::string VTSKLSupportInfoAgentManager::removeFormatingForString(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == '\t'; });
    return text;
}

std::string VTSKLSupportInfoAgentManager::getAPNForConnectInitString(const std::string* connectInit) {
    if (!connectInit) return "No Info";
    std::string lower = *connectInit;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string command = "+cgdcont=";
    const size_t at = lower.find(command);
    if (at == std::string::npos) return "No Info";
    std::vector<std::string> fields(1);
    for (char c : connectInit->substr(at + command.size())) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    if (fields.size() < 3) return "No Info";
    std::string apn = fields[2];
    // The command may end in its CR, which would otherwise keep the closing quote.
    auto punctuation = [](unsigned char c) { return std::ispunct(c) != 0 || std::isspace(c) != 0; };
    apn.erase(apn.begin(), std::find_if_not(apn.begin(), apn.end(), punctuation));
    apn.erase(std::find_if_not(apn.rbegin(), apn.rend(), punctuation).base(), apn.end());
    return apn;
}
