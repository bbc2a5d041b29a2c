/*
 * Builds the profile value for the store: fieldText turns a field's text into a QString and number
 * reads digits, and sentProfileFromTexts gets both. The fields must have passed refusedField
 * first.
 */
#include "SentProfileValues.h"

namespace proxytool {

namespace {

QString text(const std::string& value) { return QString::fromUtf8(value.data(), qsizetype(value.size())); }

// Empty reads as 0; other text must be digits, since std::stoul throws when it finds no number.
unsigned long number(const std::string& digits) { return digits.empty() ? 0 : std::stoul(digits); }

QString hexText(const std::string& hex) { return text(hexDecoded(hex).value_or(std::string())); }

}  // namespace

VTSKLSentProfile sentProfileValues(const ProfileFields& f) {
    const auto fieldText = [](std::size_t field, const std::string& value) -> std::optional<QString> {
        switch (field) {
        case ProviderName:
        case homeProviderName: return hexText(value);
        case UserName:
        case Password:
        case DialNumber: return text(withoutPlaceholder(value));
        default: return text(value);
        }
    };
    // Every text reads, so the values are always there.
    return *sentProfileFromTexts(f, fieldText, number);
}

}  // namespace proxytool
