/*
 * Tests each byte for a letter, digit, dot or hyphen; empty text fails.
 */
#include "AccessPointName.h"

#include <cctype>

bool isAccessPointName(const std::string& apn) {
    if (apn.empty() || apn.size() > 100) return false;
    for (unsigned char c : apn)
        if (!(std::isalnum(c) || c == '.' || c == '-')) return false;
    return true;
}
