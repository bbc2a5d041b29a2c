/*
 * Turns the text fields of a profile into the typed members of a VTSKLSentProfile, sending each
 * through a UTF-8, number, hex or TRUE conversion on the way.
 */
#include "SentProfileValues.h"

namespace proxytool {

namespace {

QString text(const std::string& value) { return QString::fromUtf8(value.data(), qsizetype(value.size())); }

// An empty field counts as 0, while "7200" gives 7200. Text that begins with no number makes
// std::stoul throw, and the exception leaves sentProfileValues.
unsigned long number(const std::string& digits) { return digits.empty() ? 0 : std::stoul(digits); }

// Hex that can't be decoded becomes empty text, so a bad name doesn't stop the rest of the
// profile.
QString hexText(const std::string& hex) { return text(hexDecoded(hex).value_or(std::string())); }

}  // namespace

VTSKLSentProfile sentProfileValues(const ProfileFields& f) {
    VTSKLSentProfile v;
    v.profileName = text(f[ProfileName]);
    v.providerName = hexText(f[ProviderName]);
    v.deviceName = text(f[BSDDeviceName]);
    v.protocol = text(f[Protocol]);
    v.userName = text(withoutPlaceholder(f[UserName]));
    v.password = text(withoutPlaceholder(f[Password]));
    v.dnsAddresses = text(f[DNSAdresses]);
    v.dialNumber = text(withoutPlaceholder(f[DialNumber]));
    v.readSpeed = number(f[ReadSpeed]);
    v.writeSpeed = number(f[WriteSpeed]);
    v.modemName = text(f[DeviceName]);
    v.coreInitString = text(f[GroundInitSequence]);
    v.connectInitString = text(f[ConnectInitSequence]);
    v.deviceId = number(f[DeviceNumber]);
    v.gprsSetup = text(f[APNCommand]);
    v.operatorID = number(f[OperatorID]);
    // Only the exact text TRUE sets the flag; "true", "1" and an empty field all give false.
    v.roamingSituation = f[RoamingSituation] == "TRUE";
    v.homeProviderName = hexText(f[homeProviderName]);
    v.homeOperatorID = number(f[homeOperatorID]);
    v.pinNumber = text(f[pinNr]);
    v.manualSelectedNetwork = f[ManualSelectedNetwork] == "TRUE";
    v.imsiNumber = text(f[imsinumber]);
    v.imeiNumber = text(f[imeinumber]);
    return v;
}

}  // namespace proxytool
