/*
 * Splits and rebuilds the NUL-ended field list. joinFields puts back the two framing blanks that
 * splitFields takes off, so a joined list splits into the same fields again.
 */
#include "ProfileFieldList.h"

namespace proxytool {

std::optional<ProfileFields> splitFields(const std::string& bytes, std::string* error) {
    ProfileFields fields;
    std::size_t start = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        const std::size_t end = bytes.find('\0', start);
        // A field without its NUL does not count: 22 ended fields and an unended rest give "got
        // 22".
        if (end == std::string::npos) {
            *error = "expected 23 fields, got " + std::to_string(i);
            return std::nullopt;
        }
        fields[i] = bytes.substr(start, end - start);
        start = end + 1;
    }
    if (start != bytes.size()) {
        *error = "more than 23 fields";
        return std::nullopt;
    }
    std::string& first = fields[ProfileName];
    std::string& last = fields[imeinumber];
    // Emptiness is tested first because front, back and pop_back need a character.
    if (first.empty() || first.front() != ' ' || last.empty() || last.back() != ' ') {
        *error = "the fields are not framed by blanks";
        return std::nullopt;
    }
    first.erase(0, 1);
    last.pop_back();
    return fields;
}

std::string joinFields(const ProfileFields& fields) {
    std::string bytes;
    for (int i = 0; i < kFieldCount; ++i) {
        if (i == ProfileName) bytes += ' ';
        bytes += fields[i];
        if (i == imeinumber) bytes += ' ';
        bytes += '\0';
    }
    return bytes;
}

}  // namespace proxytool
