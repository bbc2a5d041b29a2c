/*
 * Decides whether a profile's fields may be used, and decodes the configurator's text forms.
 * refusedField walks the fields in order and passes picks the check for each. Init sequences and
 * the APN command both go through initCommands, which splits the text, decodes each part and then
 * tests it. The chat file and the profile store are filled through the same readers, so they get
 * the text in the form that was checked.
 */
#include "ProfileFields.h"

#include "DeviceNodes.h"
#include "PppdCommand.h"
#include "VTSKLSentProfile.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstring>

namespace proxytool {

namespace {

// fieldName indexes that table by Field, so both must agree in length and order; only the length
// is checked here.
static_assert(kFieldCount == kVTSKLSentProfileFields.size());

constexpr std::size_t kMaxField = 4096;
constexpr const char* kPlaceholder = "__EMptY__String__";
constexpr const char* kSeparator = "[SKL]";

// Bytes from 0x80 up pass, so UTF-8 text is accepted; control characters, line breaks among them,
// are refused.
bool isPlain(const std::string& text) {
    if (text.size() > kMaxField) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

bool isDigits(const std::string& text, std::size_t min, std::size_t max) {
    if (text.size() < min || text.size() > max) return false;
    for (unsigned char c : text)
        if (!std::isdigit(c)) return false;
    return true;
}

// The port's name goes into file names (and so into pppd's connect line) only in its
// file-name form, which leaves room for the files' prefix and suffix within a file name.
constexpr std::size_t kMaxPortFileName = 200;

bool isPortName(const std::string& name) {
    return sc::isPlainNodeName(name) && sc::portFileName(name).size() <= kMaxPortFileName &&
           sc::serialDevicePath(name).has_value();
}

// Empty passes and is later read as 0. At most 18 digits, up to 999999999999999999, fit a 64-bit
// unsigned long, so std::stoul does not overflow there.
bool isNumberField(const std::string& text) { return isDigits(text, 0, 18); }

bool isHexText(const std::string& text) {
    const auto decoded = hexDecoded(text);
    return decoded && isPlain(*decoded);
}

// An empty entry is no address, so an empty list and a trailing comma both fail.
bool isDnsList(const std::string& text) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string address = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        in_addr parsed{};
        if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

bool startsWithAt(const std::string& command) {
    return command.size() >= 2 && std::toupper(static_cast<unsigned char>(command[0])) == 'A' &&
           std::toupper(static_cast<unsigned char>(command[1])) == 'T';
}

bool isPrintableAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// "\NN" stands for the character of decimal code NN; the configurator always writes two digits.
std::string scriptEscapesDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "\13" gives 1 * 10 + 3 = 13, a carriage return, and the loop skips both digits. A
        // backslash without two digits after it stays as it is.
        if (text[i] == '\\' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char((text[i + 1] - '0') * 10 + (text[i + 2] - '0'));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A context definition names its access point as its third parameter, quoted or empty.
bool hasSoundContextApn(const std::string& command) {
    // The uppercase copy serves only for the search. It keeps the positions, so the parameters can
    // be cut from the original text.
    const std::size_t at = upper(command).find("+CGDCONT=");
    if (at == std::string::npos) return true;
    std::vector<std::string> parameters;
    std::size_t start = at + std::strlen("+CGDCONT=");
    while (true) {
        const std::size_t comma = command.find(',', start);
        parameters.push_back(command.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // In AT+CGDCONT=1,"IP","web.example" the third parameter is "web.example" with its quotes, and
    // the name between them is tested. A missing or empty access point passes, quoted or not.
    if (parameters.size() < 3 || parameters[2].empty()) return true;
    const std::string& apn = parameters[2];
    return apn.size() >= 2 && apn.front() == '"' && apn.back() == '"' &&
           (apn.size() == 2 || isAccessPointName(apn.substr(1, apn.size() - 2)));
}

// The configurator's context definition for generic phones: a modem-script write line.
bool isApnCommand(const std::string& text) {
    if (text.empty()) return true;
    const std::string prefix = "write \"";
    // The extra character keeps the prefix's own quote from counting as the closing one: write "
    // alone has 7 characters and fails, while write "" has 8 and passes with no command.
    if (text.size() < prefix.size() + 1 || text.compare(0, prefix.size(), prefix) != 0 || text.back() != '"')
        return false;
    return isPlain(text) && initCommands(text.substr(prefix.size(), text.size() - prefix.size() - 1)).has_value();
}

bool passes(Field field, const std::string& value) {
    switch (field) {
    case ProviderName:
    case homeProviderName: return isHexText(value);
    case BSDDeviceName: return isPortName(value);
    case UserName:
    case Password: return isPlain(withoutPlaceholder(value)) && value.size() <= 255;
    case DNSAdresses: return isDnsList(value);
    case DialNumber: return sc::isDialNumber(withoutPlaceholder(value));
    case ReadSpeed:
    case WriteSpeed:
    case DeviceNumber:
    case OperatorID:
    case homeOperatorID:
    case imsinumber:
    case imeinumber: return isNumberField(value);
    case GroundInitSequence:
    case ConnectInitSequence: return value.size() <= kMaxField && initCommands(value).has_value();
    case APNCommand: return isApnCommand(value);
    // Empty must pass: the privileged run gets the fields with user name, password and PIN
    // cleared, and checks them again.
    case pinNr: return value.empty() || isDigits(value, 4, 8);
    default: return isPlain(value);
    }
}

}  // namespace

const char* fieldName(Field field) {
    return field >= 0 && field < kFieldCount ? kVTSKLSentProfileFields[std::size_t(field)].name : "?";
}

std::optional<Field> refusedField(const ProfileFields& fields) {
    for (int i = 0; i < kFieldCount; ++i)
        if (!passes(Field(i), fields[i])) return Field(i);
    return std::nullopt;
}

std::string withoutPlaceholder(const std::string& text) { return text.substr(0, text.find(kPlaceholder)); }

std::optional<std::string> hexDecoded(const std::string& hex) {
    if (hex.size() % 2 != 0 || hex.size() > 2 * kMaxField) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        // Both digits are tested first, because std::stoi throws on some other text and would take
        // a leading blank or sign.
        if (!std::isxdigit(static_cast<unsigned char>(hex[i])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
            return std::nullopt;
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

std::optional<std::vector<std::string>> initCommands(const std::string& sequence) {
    std::vector<std::string> commands;
    if (sequence.empty()) return commands;
    std::size_t start = 0;
    while (true) {
        // "ATZ[SKL]ATE0" is cut at 3 and goes on at 8, giving ATZ and ATE0. A trailing separator
        // leaves an empty part, which refuses the whole sequence.
        const std::size_t next = sequence.find(kSeparator, start);
        std::string command =
            scriptEscapesDecoded(sequence.substr(start, next == std::string::npos ? std::string::npos : next - start));
        while (!command.empty() && (command.back() == '\r' || command.back() == '\n')) command.pop_back();
        // Tested after decoding, so a line end written as an escape in the middle of a command is
        // refused too.
        if (!startsWithAt(command) || !isPrintableAscii(command) || !hasSoundContextApn(command)) return std::nullopt;
        commands.push_back(command);
        if (next == std::string::npos) return commands;
        start = next + std::strlen(kSeparator);
    }
}

}  // namespace proxytool
