// The helpers every bundle exports a copy of.
#include "ReplyText.h"
#include "Translator.h"
#include "VTATTypes.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex.h>

namespace {

// The command text of each value of VTATITUCtrl, in record order, with its mask bit.
struct BasicSetting {
    int bit;
    const char* format;
};
constexpr std::array<BasicSetting, 21> kBasicSettings{{{0, "Z%d"},      {1, "&F%d"},   {2, "I%d"},    {3, "S3=%d"},
                                                       {4, "S4=%d"},    {5, "S5=%d"},  {6, "E%d"},    {7, "Q%d"},
                                                       {8, "V%d"},      {9, "X%d"},    {11, "&C%d"},  {12, "&D%d"},
                                                       {13, "S=%d"},    {14, "O%d"},   {16, "S0=%d"}, {18, "S6=%d"},
                                                       {19, "S7=%d"},   {20, "S8=%d"}, {21, "S10=%d"}, {22, "L%d"},
                                                       {23, "M%d"}}};

}  // namespace

extern "C" {

// "AT", the selected settings joined without separators, then line feed and carriage return,
// in a new 1024-byte buffer (21 settings of at most 15 characters always fit).
char* GenericITUCtrl2String(const VTATITUCtrl* control) {
    char* text = static_cast<char*>(std::calloc(attranslators::kLongTextBuffer, 1));
    if (!text) return nullptr;
    std::strcpy(text, "AT");
    size_t length = 2;
    for (size_t i = 0; control && i < kBasicSettings.size(); ++i) {
        if (!(control->mask & (1u << kBasicSettings[i].bit))) continue;
        char piece[attranslators::kTextBuffer];
        const int written = std::snprintf(piece, sizeof piece, kBasicSettings[i].format, control->values[i]);
        if (written > 0 && length + static_cast<size_t>(written) + 3 <= attranslators::kLongTextBuffer) {
            std::memcpy(text + length, piece, static_cast<size_t>(written));
            length += static_cast<size_t>(written);
        }
    }
    std::memcpy(text + length, "\n\r", 3);
    return text;
}

int match(const char* text, const char* pattern) {
    if (!text || !pattern) return 0;
    regex_t expression;
    if (::regcomp(&expression, pattern, REG_EXTENDED | REG_NOSUB) != 0) return 0;
    const int found = ::regexec(&expression, text, 0, nullptr, 0) == 0;
    ::regfree(&expression);
    return found;
}

// The destination holds the source's length plus one, as the callers of this helper know.
char* strcpyQu(char* destination, const char* source) {
    if (!destination || !source) return destination;
    const size_t length = std::strlen(source);
    attranslators::CopyUnquoted(std::string_view(source, length), destination, length + 1);
    return destination;
}

}  // extern "C"
