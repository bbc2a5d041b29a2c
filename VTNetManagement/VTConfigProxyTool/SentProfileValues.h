#pragma once
// The checked fields as the client framework's store takes them: hex names decoded, the
// placeholder removed, numbers read, "TRUE" as the only true word, the rest byte for byte.
#include "ProfileFields.h"
#include "VTSKLSentProfile.h"

namespace proxytool {

VTSKLSentProfile sentProfileValues(const ProfileFields& fields);

}  // namespace proxytool
