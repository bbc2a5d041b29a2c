// skl_profile_sender: hands a profile or a configuration error to the running main application.
//   skl_profile_sender sendError <code> <description>
//   skl_profile_sender sendProfile <field 1> ... <field 23>
//   skl_profile_sender sendProfile -     the 23 fields NUL-ended on standard input, so that no
//                                        secret stands in an argument list
// Exit 0 when the main application took it, 1 without a main application or on its NO, -1 for a
// command line it does not understand. The user name, password and PIN are never logged.
#include "GuardedApplication.h"
#include "NSLog.h"
#include "ProfileFields.h"
#include "VTProfileSender.h"
#include "VTSKLSentProfile.h"

#include <QCoreApplication>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

using fnd::NSLog;
using namespace proxytool;

namespace {

constexpr std::size_t kMaxInput = 256 * 1024;

QString text(const std::string& value) { return QString::fromUtf8(value.data(), qsizetype(value.size())); }

// The leading decimal digits after blanks and a sign; 0 without any, and for a negative value.
uint decimalValue(const std::string& field) {
    const long long value = std::strtoll(field.c_str(), nullptr, 10);
    return value <= 0 ? 0u : value >= UINT_MAX ? UINT_MAX : uint(value);
}

// "<prefix><hex>HEX<hexEnd><suffix>" with its hexadecimal part decoded; a name without the
// markers stays as it is.
std::optional<std::string> profileName(const std::string& field) {
    const std::size_t open = field.find("<hex>");
    const std::size_t close = open == std::string::npos ? open : field.find("<hexEnd>", open);
    if (close == std::string::npos) return field;
    const auto decoded = hexDecoded(field.substr(open + 5, close - open - 5));
    if (!decoded) return std::nullopt;
    return field.substr(0, open) + *decoded + field.substr(close + 8);
}

std::optional<QVariantList> profileValues(const ProfileFields& f) {
    const auto fieldText = [](std::size_t field, const std::string& value) -> std::optional<QString> {
        std::optional<std::string> read = value;
        switch (field) {
        case ProfileName: read = profileName(value); break;
        case ProviderName:
        case homeProviderName: read = hexDecoded(value); break;
        case UserName:
        case Password: read = withoutPlaceholder(value); break;
        default: break;
        }
        if (!read) return std::nullopt;
        return text(*read);
    };
    const std::optional<VTSKLSentProfile> values = sentProfileFromTexts(f, fieldText, decimalValue);
    if (!values) return std::nullopt;
    return sentProfileArguments(*values);
}

std::optional<ProfileFields> fieldsFromInput(std::string* error) {
    std::string input;
    char buffer[4096];
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
        input.append(buffer, std::size_t(std::cin.gcount()));
        if (input.size() > kMaxInput) {
            *error = "the input is too long";
            return std::nullopt;
        }
    }
    return splitFields(input, error);
}

// The configurator frames the fields with a blank before the first and after the last.
ProfileFields fieldsFromArguments(char** argv) {
    ProfileFields fields;
    for (int i = 0; i < kFieldCount; ++i) fields[i] = argv[i + 2];
    if (!fields[ProfileName].empty() && fields[ProfileName].front() == ' ') fields[ProfileName].erase(0, 1);
    if (!fields[imeinumber].empty() && fields[imeinumber].back() == ' ') fields[imeinumber].pop_back();
    return fields;
}

int sendProfile(int argc, char** argv) {
    NSLog("sendProfile called....");
    std::optional<ProfileFields> fields;
    if (argc == 3 && std::strcmp(argv[2], "-") == 0) {
        std::string error;
        fields = fieldsFromInput(&error);
        if (!fields) {
            NSLog("Not ennough parameter for sendProfile call! %s", error.c_str());
            return -1;
        }
    } else if (argc < 25) {
        NSLog("Not ennough parameter for sendProfile call!");
        return -1;
    } else {
        fields = fieldsFromArguments(argv);
    }
    NSLog("ProviderName <%s>", (*fields)[ProviderName].c_str());
    NSLog("dialNumber <%s>", (*fields)[DialNumber].c_str());
    NSLog("MODEMNAME <%s>", (*fields)[DeviceName].c_str());
    const auto values = profileValues(*fields);
    if (!values) {
        NSLog("Not a hexadecimal text in the profile name or a provider name");
        return -1;
    }
    return VTProfileSender().sendProfile(*values) ? 0 : 1;
}

int sendError(int argc, char** argv) {
    NSLog("sendError called....");
    const uint code = decimalValue(argv[2]);
    const QString description = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    NSLog("sendError: %u withDescription: %s", code, description.toUtf8().constData());
    return VTProfileSender().sendError(code, description) ? 0 : 1;
}

}  // namespace

static int programMain(int argc, char** argv) {
    fnd::GuardedApplication<QCoreApplication> application(argc, argv);
    NSLog(">Sending profile parameters to the profile server(SKL)...");
    if (argc < 3) {
        NSLog("Error: Not enough parameters min 2!");
        return -1;
    }
    NSLog("Functionname: %s", argv[1]);
    if (std::strcmp(argv[1], "sendError") == 0) return sendError(argc, argv);
    if (std::strcmp(argv[1], "sendProfile") == 0) return sendProfile(argc, argv);
    NSLog("Ungultiger Aufruf.");
    return -1;
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
