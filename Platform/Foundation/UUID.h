#pragma once
// Fresh UUIDs in their 36-character upper-case text form.
#include <string>

namespace fnd {

std::string createUUIDString();

}  // namespace fnd
