#pragma once
// The agent's settings in <root>/etc/skerrylink/suite.conf, group "SupportInfo".
#include <string>

namespace VTSKLSupportInfoSettings {

std::string path();
// The value of the key, or the fallback when the file or the key is missing.
std::string value(const std::string& key, const std::string& fallback = {});

}  // namespace VTSKLSupportInfoSettings
