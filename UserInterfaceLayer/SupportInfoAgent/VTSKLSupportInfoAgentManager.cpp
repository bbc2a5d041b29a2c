/*
 * Answers the sections of a support report as property-list values or log texts, drawn from the
 * hardware, the stored connection profiles, the log readers, the network-manager daemon and the
 * kernel extensions. An empty answer means that a section has nothing to show; most text fields
 * inside a section use a placeholder such as "No Info" or "Not available" instead. Two pieces of
 * state join the methods: the key buffer, filled from the settings at construction, and the auth
 * flag, which extendedProfilesInfo raises while profilesInfo builds the details. The key has to be
 * valid at the moment extendedProfilesInfo runs, or its records go out without details.
 */
#include "VTSKLSupportInfoAgentManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include <QDir>
#include <QLocale>

#include "VTASLogQuery.h"
#include "VTHardware.h"
#include "VTKextCollector.h"
#include "VTLogsFactory.h"
#include "VTNetMsg.h"
#include "VTNetStatistic.h"
#include "VTNetWorker.h"
#include "VTRegistrationCore.h"
#include "VTSKLFinder.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLSupportInfoContentDataSource.h"
#include "VTSKLSupportInfoSettings.h"
#include "VTSecureStream.h"

// The function-local static is built once, on the first call, so the settings' key is read at that
// moment. A key changed in the settings later, or wiped by clearKeyData, comes back only through
// setKeyData.
VTSKLSupportInfoAgentManager& VTSKLSupportInfoAgentManager::getInstance() {
    static VTSKLSupportInfoAgentManager manager;
    return manager;
}

// The key is the installation's, shared with the support staff; it is never built in.
VTSKLSupportInfoAgentManager::VTSKLSupportInfoAgentManager() {
    // A setting that is not exactly 16 characters long leaves isValidKeyData false. That raises no
    // error here; it shows later, when encryptData answers nothing and extendedProfilesInfo drops
    // the details.
    setKeyData(VTSKLSupportInfoSettings::value("AccessKey"));
}

VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::systemInfo() {
    const VTHardware hardware = VTHardware::fromSettings();
    fnd::PlistValue info = fnd::PlistValue::dictionary();
    info.set("_TITLE_", "System Info Overview:");
    // Facts the hardware reader could not supply are left out of the dictionary altogether, so a
    // reader of this section must not count on these labels being there.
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
    // The first entry is the user's preferred interface language; "en" stands in when the system
    // names none.
    const QStringList languages = QLocale::system().uiLanguages();
    info.set("Current Localization", languages.isEmpty() ? "en" : languages.front().toStdString());
    return info;
}

void VTSKLSupportInfoAgentManager::setKeyData(const std::string& code) {
    // The length is tested before the old key is cleared, so a code that is too long leaves the
    // earlier key usable.
    if (code.size() > kKeySize) return;
    // Clearing first matters for a short code: "abc" copied over a 16-character key would leave 13
    // old characters behind it, and the mixture would still count as valid.
    clearKeyData();
    std::copy(code.begin(), code.end(), pKeyData.begin());
}

void VTSKLSupportInfoAgentManager::clearKeyData() { pKeyData.fill('\0'); }

bool VTSKLSupportInfoAgentManager::isValidKeyData() const {
    // The buffer has 17 bytes and setKeyData fills at most 16, so the last one stays zero. The
    // count reaches 16 just when the first 16 bytes are all non-zero; a shorter code or one with a
    // zero byte inside gives less.
    return strnlen(pKeyData.data(), pKeyData.size()) == kKeySize;
}

// Takes 16 bytes whatever the buffer holds, so callers check isValidKeyData first, as encryptData
// and decryptData do.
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

// Cuts the parameters after "+cgdcont=" at the commas and takes the third. From
// AT+CGDCONT=1,"IP","internet" the fields are 1, "IP" and "internet" with its quotes, and the
// result is internet. A missing command or fewer than three fields gives "No Info".
std::string VTSKLSupportInfoAgentManager::getAPNForConnectInitString(const std::string* connectInit) {
    if (!connectInit) return "No Info";
    std::string lower = *connectInit;
    // Only the search runs on the lower-case copy. Lowering goes character by character and keeps
    // the length, so the position found also fits the original string, from which the name is cut
    // with its case unchanged.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string command = "+cgdcont=";
    const size_t at = lower.find(command);
    if (at == std::string::npos) return "No Info";
    // Starting with one empty field lets back() work from the first character on, and two commas
    // in a row yield an empty field instead of shifting the later ones.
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
    // Trims punctuation and white space from both ends only, so the dots and hyphens inside a name
    // such as web.example-net remain. A field made up of nothing else is emptied by this line, the
    // next one then has an empty range to erase, and the result is an empty string, not "No Info".
    apn.erase(apn.begin(), std::find_if_not(apn.begin(), apn.end(), punctuation));
    apn.erase(std::find_if_not(apn.rbegin(), apn.rend(), punctuation).base(), apn.end());
    return apn;
}

namespace {

// Folds a missing value and an empty one into the same "No Info", so the profile details need no
// separate test for either.
std::string text(const std::optional<QString>& value) {
    const std::string plain = value ? value->toStdString() : std::string();
    return VTSKLSupportInfoAgentManager::descriptionForValue(&plain);
}

}  // namespace

// Builds the details of one profile as a titled dictionary. It reads the auth flag, so the same
// profile gives a shorter or a fuller result depending on whether extendedProfilesInfo is the
// caller behind it.
fnd::PlistValue VTSKLSupportInfoAgentManager::getDescriptionForProfile(const VTSKLProfile& profile) const {
    fnd::PlistValue info = fnd::PlistValue::dictionary();
    info.set("_TITLE_", "Connection Profile Overview:");
    info.set("Profile Name", text(profile.getProfileName()));
    info.set("Protocol", text(profile.getProtocol()));
    info.set("Provider Name", text(profile.getNetwork()));
    // The dial number and the modem command strings go in only while auth is set, which is the
    // case for details that extendedProfilesInfo enciphers or removes. A further field of this
    // kind belongs in this block.
    if (auth) {
        info.set("Dial Number", text(profile.getDialNumber()));
        info.set("Device Init Sequence", removeFormatingForString(text(profile.getCoreInitString())));
        info.set("Connect Init Sequence", removeFormatingForString(text(profile.getConnectInitString())));
        info.set("GPRS Setup Secuence", removeFormatingForString(text(profile.getGPRSSetupString())));
    }
    info.set("Operator ID", std::to_string(profile.getOperatorID()));
    info.set("Home Provider Name", text(profile.getHomeProviderName()));
    info.set("Home Operator ID", std::to_string(profile.getHomeOperatorID()));
    info.set("Manual Selected Network", profile.getManualSelectedNetwork() ? "Yes" : "No");
    info.set("IMSI Number", text(profile.getIMSINumber()));
    info.set("IMEI Number", text(profile.getIMEINumber()));
    const std::string activeID = text(profile.getActiveProviderID());
    // The country code is the first three digits of the provider ID: "26201" gives "262". The
    // placeholder has to be ruled out by name, because "No Info" is itself longer than two
    // characters and would give "No ".
    info.set("MCC Number", activeID != "No Info" && activeID.size() > 2 ? activeID.substr(0, 3) : "No Info");
    info.set("Active Provider Name", text(profile.getActiveProviderName()));
    info.set("Active Provider ID", activeID);
    const std::optional<QStringList> dns = profile.getDNSAddrs();
    info.set("DNS Addresses", dns && !dns->isEmpty() ? dns->join(";").toStdString() : "No Info");
    const std::optional<QString> connectInit = profile.getConnectInitString();
    const std::string init = connectInit ? connectInit->toStdString() : std::string();
    // A missing string is passed on as null and an empty one as an empty string; both end as "No
    // Info", since neither contains the command.
    info.set("APN", getAPNForConnectInitString(connectInit ? &init : nullptr));
    info.set("BSD Device Name", text(profile.getDeviceName()));
    info.set("MAX Down Speed", VTHardware::copyReadableBytesString(profile.getMaxDownSpeed()) + "/s");
    info.set("Modem Name", text(profile.getModemName()));
    info.set("Device ID", std::to_string(profile.getDeviceId()));
    return info;
}

// Makes one record per stored profile, with the visible columns first and the "hidden:" entries
// after them. Without a repository, a profile or any names, records is never set and the answer is
// nothing, not an empty table.
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::profilesInfo() {
    VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
    std::optional<fnd::PlistValue> records;
    std::optional<QStringList> names;
    if (store->isRepositoryExists() && store->isProfileExists()) names = store->findAndCopyAll(nullptr);
    if (names && !names->isEmpty()) {
        records = fnd::PlistValue::array();
        for (const QString& name : *names) {
            VTSKLProfile* profile = store->open(name);
            fnd::PlistValue record = fnd::PlistValue::dictionary();
            // Unlike the details, the table columns show a missing value as an empty cell, without
            // "No Info".
            record.set("BSD Device Name", profile->getDeviceName().value_or(QString()).toStdString());
            record.set("Modem Name", profile->getModemName().value_or(QString()).toStdString());
            record.set("Provider", profile->getNetwork().value_or(QString()).toStdString());
            record.set("Protocol", profile->getProtocol().value_or(QString()).toStdString());
            record.set("hidden:profile_state", store->isDefault(*profile));
            // The details are stored as the bytes of an XML property list, not as a nested
            // dictionary, which lets extendedProfilesInfo encipher them as one block. They are
            // built before close(), while the profile is still open.
            record.set("hidden:profile_description", fnd::PlistValue::data(getDescriptionForProfile(*profile).toXml()));
            profile->close();
            records->arrayRef().push_back(std::move(record));
        }
    }
    VTSKLProfilesManager::release(store);
    return records;
}

// Reuses profilesInfo and then replaces the details in each record. The flag is lowered right
// after the call, so that a later plain profilesInfo leaves the dial number and modem strings out
// again.
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::extendedProfilesInfo() {
    auth = true;
    std::optional<fnd::PlistValue> records = profilesInfo();
    auth = false;
    if (!records) return std::nullopt;
    for (fnd::PlistValue& record : records->arrayRef()) {
        // These are the XML bytes that profilesInfo stored. They must not stay in the record as
        // they are, because they were built with auth set; so the entry is either overwritten with
        // the enciphered bytes or removed, while the columns stay in both cases.
        const std::string details = record.find("hidden:profile_description")->stringValue();
        if (std::optional<std::string> sealed = encryptData(details))
            record.set("hidden:profile_description", fnd::PlistValue::data(*sealed));
        else
            record.remove("hidden:profile_description");
    }
    return records;
}

namespace {

// Keeps a missing log apart from an empty one: the first answers nothing, the second a value with
// an empty text.
VTSKLSupportInfoProtocol::Answer textAnswer(std::optional<std::string> text) {
    if (!text) return std::nullopt;
    return fnd::PlistValue(std::move(*text));
}

const char* const kNotAvailable = "Not available";

// A text the client framework handed out, freed here; none reads "Not available".
std::string getStrFromNativeCStr(char* text) {
    // The copy has to be made before the buffer is freed, as the returned string outlives it.
    std::string out = text ? std::string(text) : std::string(kNotAvailable);
    vtFree(text);
    return out;
}

// Size counts UTF-16 units, not bytes. The cast is needed because the framework hands out uint16_t
// while Qt reads char16_t.
std::string getStrFromNatineUniStr(uint16_t* text, int size) {
    std::string out = text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text), size).toStdString()
                           : std::string(kNotAvailable);
    vtFree(text);
    return out;
}

}  // namespace

VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::vtnetmgrLog() {
    return textAnswer(VTLogsFactory::vtnetmgrLog());
}
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::consoleLog() {
    return textAnswer(VTLogsFactory::consoleLog());
}
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::systemLog() {
    return textAnswer(VTLogsFactory::systemLog());
}
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::pppLog() { return textAnswer(VTLogsFactory::pppLog()); }
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::sklCrashLog() {
    return textAnswer(crashReporterFactory.sklCrashLog());
}
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::sklDeviceObserverCrashLog() {
    return textAnswer(crashReporterFactory.sklDeviceObserverCrashLog());
}
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::sklMenuExtraCrashLog() {
    return textAnswer(crashReporterFactory.sklMenuExtraCrashLog());
}
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::vtnetmgrCrashLog() {
    return textAnswer(crashReporterFactory.vtnetmgrCrashLog());
}
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::sklConfiguratorCrashLog() {
    return textAnswer(crashReporterFactory.sklConfiguratorCrashLog());
}

namespace {

// What the network-manager daemon says of the device's link.
const char* daemonConnectionState(const QString& device) {
    // The command handle is released before the status is looked at, so each of the three results
    // leaves no handle behind.
    VTNetCommandHandle command = getIsConnectedCommand();
    addStringParam(command, VTNetParamDeviceName, device.toUtf8().constData());
    const int status = execCommand(command);
    releaseCommand(command);
    if (status == VTNetRetOK) return "Connected";
    // Unreachable, the daemon's socket makes a server error; any answer of the daemon's is "no link".
    if (status == VTNetRetServerError) return "The network-manager daemon does not answer";
    return "Not connected";
}

}  // namespace

// Answers a dictionary in every case and fills it as far as the facts reach: just a state when no
// profile names a device, the device and the daemon's state when there is no session snapshot, and
// the session's interface, address and descriptions when there is one.
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::connectionInfo() {
    VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
    std::optional<QString> device;
    if (store->isProfileExists())
        if (VTSKLProfile* profile = store->open()) {
            // The name is copied out here because the profile is closed and the store released
            // before it is used.
            device = profile->getDeviceName();
            profile->close();
        }
    VTSKLProfilesManager::release(store);
    fnd::PlistValue info = fnd::PlistValue::dictionary();
    info.set("_TITLE_", "skerrylink Connection Info Overview:");
    // Without a session the report still says what the daemon knows of the link.
    if (!device || device->isEmpty()) {
        info.set("Connection State", "No connection profile");
        return info;
    }
    info.set("Device Name", device->toStdString());
    info.set("Connection State", daemonConnectionState(*device));
    QByteArray* snapshot = readCurrentSessionStaticsticsShapshot(device->toUtf8().constData());
    if (!snapshot) return info;
    int length = 0;
    info.set("Interface Name", getStrFromNativeCStr(readIfName(snapshot)));
    // The pointer is fetched in a statement of its own. Nested in the call below, the length could
    // be evaluated before this call had filled it, as C++ leaves the order of arguments open.
    uint16_t* ifDescription = readIfDescription(snapshot, &length);
    info.set("Interface Description", getStrFromNatineUniStr(ifDescription, length));
    info.set("Session GUID", getStrFromNativeCStr(readSessionUUID(snapshot)));
    uint16_t* connDescription = readConnDescription(snapshot, &length);
    info.set("Connection Type Description", getStrFromNatineUniStr(connDescription, length));
    info.set("Additional Info", getStrFromNativeCStr(readInfo(snapshot)));
    info.set("IP Address", getStrFromNativeCStr(readIPAddress(snapshot)));
    // Balances the read above and comes after the last field taken from the snapshot. The earlier
    // return needs no release, because there the snapshot is null.
    releaseDataHandler(snapshot);
    return info;
}

// Asks for the installed application first and looks beside this agent only when that yields no
// version at all. A version that is found but empty skips the second look and reads "Not
// available".
std::string VTSKLSupportInfoAgentManager::getSKLVersion() {
    const std::unique_ptr<VTSKLFinder> finder = VTSKLFinder::sklFinder();
    std::optional<QString> version = finder->getVersion();
    // The suite's bundles lie side by side, this agent's among them: a suite that is not where
    // applications are installed (a build tree, a staging root) still has its main application.
    if (!version)
        version = finder->getVersionIn(QDir::cleanPath(
            QString::fromStdString(VTSKLSupportInfoContentDataSource::resourcesFolder()) + "/../../.."));
    return version && !version->isEmpty() ? version->toStdString() : kNotAvailable;
}

VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::sklInfo() {
    fnd::PlistValue info = fnd::PlistValue::dictionary();
    info.set("_TITLE_", "skerrylink Info Overview:");
    info.set("skerrylink version", getSKLVersion());
    return info;
}

std::string VTSKLSupportInfoAgentManager::getSupportInfoTitle() { return "skerrylink v. " + getSKLVersion(); }

// Takes the version from a section already gathered, so an opened report is titled with the
// version it was written under, not the one running now. Without that entry the title ends after
// "v. ".
std::string VTSKLSupportInfoAgentManager::getSupportInfoTitle(const fnd::PlistValue& productInfo) {
    const fnd::PlistValue* version = productInfo.find("skerrylink version");
    return "skerrylink v. " + (version ? version->stringValue() : std::string());
}

fnd::PlistValue VTSKLSupportInfoAgentManager::getDescriptionForKext(const VTKext& extension) {
    fnd::PlistValue info = fnd::PlistValue::dictionary();
    info.set("_TITLE_", extension.getName());
    info.set("Extension ID", extension.getID());
    info.set("Version", extension.getVersion());
    info.set("Last Modified", VTConsoleLogMessage::dateText(extension.getModificationDate()));
    info.set("Info String", extension.getDescription());
    info.set("Location", extension.getPath());
    info.set("Extension Version", extension.getKextVersion());
    info.set("Valid", extension.isValid() ? "Yes" : "No");
    info.set("Active", extension.isActive() ? "Yes" : "No");
    info.set("Dependencies", extension.isDependenciesValid() ? "Satisfied" : "Broken");
    return info;
}

// Makes one record per extension. No extensions give an empty array, which counts as an answer,
// whereas profilesInfo answers nothing when it has no records.
VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoAgentManager::extensionsInfo() {
    const std::unique_ptr<VTKextCollector> collector = VTKextCollector::createDefaultCollector();
    fnd::PlistValue records = fnd::PlistValue::array();
    // The loop has no step of its own because next() moves the iterator on; calling it twice in
    // the body would skip an extension.
    for (VTKextIterator extensions = collector->iterator(); extensions.hasNext();) {
        const VTKext& extension = extensions.next();
        fnd::PlistValue record = fnd::PlistValue::dictionary();
        record.set("Extension Name", extension.getName());
        record.set("Version", extension.getVersion());
        record.set("Last Modified", VTConsoleLogMessage::dateText(extension.getModificationDate()));
        record.set("Active", extension.isActive() ? "Yes" : "No");
        // The details are nested here as a dictionary, not as XML bytes as in profilesInfo, so
        // code reading this key has to accept both forms.
        record.set("hidden:profile_description", getDescriptionForKext(extension));
        records.arrayRef().push_back(std::move(record));
    }
    return records;
}
