#pragma once
// The 23 fields of a connection profile as the configurator hands them over: NUL-ended on
// standard input, in their fixed order, the first with a leading blank and the last with a
// trailing one. The configurator writes them and the configuration tool and the profile sender
// read them through this list.
#include <array>
#include <optional>
#include <string>

namespace proxytool {

enum Field {
    ProfileName,
    ProviderName,
    BSDDeviceName,
    Protocol,
    UserName,
    Password,
    DNSAdresses,
    DialNumber,
    ReadSpeed,
    WriteSpeed,
    DeviceName,
    GroundInitSequence,
    ConnectInitSequence,
    DeviceNumber,
    APNCommand,
    OperatorID,
    RoamingSituation,
    homeProviderName,
    homeOperatorID,
    pinNr,
    ManualSelectedNetwork,
    imsinumber,
    imeinumber,
    kFieldCount
};

using ProfileFields = std::array<std::string, kFieldCount>;

// Exactly 23 NUL-ended fields and nothing after them; the first field's leading blank and the
// last one's trailing blank are taken off. None, with the reason, otherwise.
std::optional<ProfileFields> splitFields(const std::string& bytes, std::string* error);
// The same fields NUL-ended again, framing blanks included.
std::string joinFields(const ProfileFields& fields);

}  // namespace proxytool
