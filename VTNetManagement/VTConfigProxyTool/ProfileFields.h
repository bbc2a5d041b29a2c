#pragma once
// The checks every field of a handed-over connection profile passes before anything is written,
// and the readers of the configurator's text conventions.
#include "AccessPointName.h"
#include "ProfileFieldList.h"

#include <optional>
#include <string>
#include <vector>

namespace proxytool {

const char* fieldName(Field field);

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
