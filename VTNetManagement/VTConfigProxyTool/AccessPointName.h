#pragma once
// The one rule for an access point name, wherever it enters an AT command: labels of letters,
// digits and "-" joined by ".", at most 100 characters.
#include <string>

bool isAccessPointName(const std::string& apn);
