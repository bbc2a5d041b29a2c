#pragma once
// The 23 fields of a connection profile as the configurator hands them over (NUL-ended on
// standard input, in their fixed order), the checks every field passes before anything is
// written, and the readers of the configurator's text conventions.
#include "AccessPointName.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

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

const char* fieldName(Field field);

// Exactly 23 NUL-ended fields and nothing after them; the first field's leading blank and the
// last one's trailing blank are taken off. None, with the reason, otherwise.
std::optional<ProfileFields> splitFields(const std::string& bytes, std::string* error);
// The same fields NUL-ended again, framing blanks included.
std::string joinFields(const ProfileFields& fields);

// The first field that fails its check; none when every field passes.
std::optional<Field> refusedField(const ProfileFields& fields);

// The configurator's conventions.
std::string withoutPlaceholder(const std::string& text);  // cut before "__EMptY__String__"
std::optional<std::string> hexDecoded(const std::string& hex);
// The AT commands of an init sequence: the parts between "[SKL]", modem-script escapes
// decoded, trailing line ends dropped. None when a part is no printable AT command or
// defines a context with a bad access point name. An empty sequence has no command.
std::optional<std::vector<std::string>> initCommands(const std::string& sequence);

}  // namespace proxytool
