/*
 * Converts a profile between a struct, a list of QVariant arguments and an array of texts, and
 * stores it as the default profile. One table pairs field names with member pointers, and the
 * conversions walk it with std::visit, choosing the treatment by the member's type. Storing
 * derives a name from the values, opens that profile through the manager, writes its properties,
 * makes it the default and closes the handle.
 */
#include "VTSKLSentProfile.h"

#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <QStringList>

#include <type_traits>

using V = VTSKLSentProfile;
// The position in this table is the position of the argument or text, so sender and receiver must
// agree on the order. Note that "BSDDeviceName" fills deviceName, while "DeviceName" fills
// modemName.
const std::array<VTSKLSentProfileField, 23> kVTSKLSentProfileFields{{
    {"ProfileName", &V::profileName},
    {"ProviderName", &V::providerName},
    {"BSDDeviceName", &V::deviceName},
    {"Protocol", &V::protocol},
    {"UserName", &V::userName},
    {"Password", &V::password},
    {"DNSAdresses", &V::dnsAddresses},
    {"DialNumber", &V::dialNumber},
    {"ReadSpeed", &V::readSpeed},
    {"WriteSpeed", &V::writeSpeed},
    {"DeviceName", &V::modemName},
    {"GroundInitSequence", &V::coreInitString},
    {"ConnectInitSequence", &V::connectInitString},
    {"DeviceNumber", &V::deviceId},
    {"APNCommand", &V::gprsSetup},
    {"OperatorID", &V::operatorID},
    {"RoamingSituation", &V::roamingSituation},
    {"homeProviderName", &V::homeProviderName},
    {"homeOperatorID", &V::homeOperatorID},
    {"pinNr", &V::pinNumber},
    {"ManualSelectedNetwork", &V::manualSelectedNetwork},
    {"imsinumber", &V::imsiNumber},
    {"imeinumber", &V::imeiNumber},
}};

QVariantList sentProfileArguments(const VTSKLSentProfile& values) {
    QVariantList arguments;
    for (const VTSKLSentProfileField& field : kVTSKLSentProfileFields)
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(values.*member)>;
                // Numbers go out as uint, the type the reverse function reads with toUInt. Where
                // unsigned long is wider, only the low 32 bits travel: 4294967297 would arrive as
                // 1.
                if constexpr (std::is_same_v<T, unsigned long>)
                    arguments.append(uint(values.*member));
                else
                    arguments.append(values.*member);
            },
            field.member);
    return arguments;
}

VTSKLSentProfile sentProfileFromArguments(const QVariantList& arguments) {
    VTSKLSentProfile values;
    // Stops at the shorter of the two, so missing arguments leave their fields as initialised and
    // surplus ones are ignored.
    for (qsizetype i = 0; i < qsizetype(kVTSKLSentProfileFields.size()) && i < arguments.size(); ++i)
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(values.*member)>;
                if constexpr (std::is_same_v<T, QString>)
                    values.*member = arguments[i].toString();
                else if constexpr (std::is_same_v<T, bool>)
                    values.*member = arguments[i].toBool();
                else
                    values.*member = arguments[i].toUInt();
            },
            kVTSKLSentProfileFields[std::size_t(i)].member);
    return values;
}

std::optional<VTSKLSentProfile> sentProfileFromTexts(
    const std::array<std::string, 23>& texts,
    const std::function<std::optional<QString>(std::size_t field, const std::string& text)>& text,
    const std::function<unsigned long(const std::string& text)>& number) {
    VTSKLSentProfile values;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The visitor cannot return from the enclosing function, so this flag carries a refused
        // text out of it.
        bool read = true;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(values.*member)>;
                if constexpr (std::is_same_v<T, QString>) {
                    const std::optional<QString> value = text(i, texts[i]);
                    read = value.has_value();
                    if (read) values.*member = *value;
                } else if constexpr (std::is_same_v<T, bool>) {
                    // Only the exact text "TRUE" counts as true; "true" or "1" gives false.
                    values.*member = texts[i] == "TRUE";
                } else {
                    values.*member = number(texts[i]);
                }
            },
            kVTSKLSentProfileFields[i].member);
        if (!read) return std::nullopt;
    }
    return values;
}

// Outside the single edition, device "modem/1" without an IMSI, modem name "M5" and protocol "PPP"
// give "_modem_1_M5_PPP". The sent profileName takes no part.
QString sentProfileName(const VTSKLSentProfile& v, bool singleKonfigEdition) {
    if (singleKonfigEdition) return "SINGLE_KONFIG_NAME";
    // The name is a key of the store's "/"-separated paths: no part may nest it.
    const auto part = [](QString text) { return text.replace('/', '_'); };
    // The call with three arguments replaces the markers in one pass, so a "%2" inside a device
    // name is not filled in.
    return QString("_%1_%2_%3")
        .arg(part(v.deviceName), part(v.imsiNumber.isEmpty() ? v.modemName : v.imsiNumber), part(v.protocol));
}

// The same device, IMSI or modem name, and protocol lead to the same name, so sending again
// overwrites that profile. On an exception the properties written so far stay.
QString storeSentProfile(const VTSKLSentProfile& v, bool singleKonfigEdition) {
    const QString name = sentProfileName(v, singleKonfigEdition);
    VTSKLProfilesManager* manager = VTSKLProfilesManager::getInstance();
    VTSKLProfile* p = manager->open(name);
    try {
        p->setNetwork(v.providerName);
        p->setDeviceName(v.deviceName);
        // These two devices watch the line on their second port.
        const bool secondPort = v.deviceId == 5106 || v.deviceId == 5119;
        // Replaces the last character by "2", so "modem1" becomes "modem2". The check for an empty
        // name is needed because chopped must not be asked to remove more than there is.
        p->setMonitorDeviceName(secondPort ? v.deviceName.chopped(v.deviceName.isEmpty() ? 0 : 1) + "2" : v.deviceName);
        p->setProtocol(v.protocol);
        p->setAuthName(v.userName);
        p->setAuthPasswd(v.password);
        // split keeps empty parts, so an empty text is stored as a list of one empty string.
        p->setDNSAddrs(v.dnsAddresses.split(','));
        p->setDialNumber(v.dialNumber);
        p->setMaxDownSpeed(v.readSpeed);
        p->setMaxUploadSpeed(v.writeSpeed);
        p->setModemName(v.modemName);
        p->setCoreInitString(v.coreInitString);
        p->setConnectInitString(v.connectInitString);
        p->setDeviceId(unsigned(v.deviceId));
        p->setGPRSSetupString(v.gprsSetup);
        p->setOperatorID(v.operatorID);
        p->setRoamingSituation(v.roamingSituation);
        p->setHomeProviderName(v.homeProviderName);
        p->setHomeOperatorID(v.homeOperatorID);
        // Throws for anything but up to 8 digits, which skips the remaining setters and the change
        // of the default.
        p->setPinNumber(v.pinNumber);
        p->setManualSelectedNetwork(v.manualSelectedNetwork);
        p->setIMSINumber(v.imsiNumber);
        p->setIMEINumber(v.imeiNumber);
        // Comes after the setters, so a profile that failed halfway is not newly made the default.
        manager->setDefault(*p);
    } catch (...) {
        // The handle is counted by hand, so it has to be given back on this path as well as on the
        // normal one.
        p->close();
        throw;
    }
    p->close();
    return name;
}
