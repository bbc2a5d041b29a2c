#pragma once
// The connection side's failure convention: a failing operation writes
// "EXCEPTION: <text>. In <file>, line <n>." to the standard error stream and throws the text as
// an fnd::VTException; a non-fatal error writes the "ERROR: ..." form and returns instead.
#include <string>

namespace fnd {

[[noreturn]] void throwText(const std::string& text, const char* file, int line);
void reportError(const char* text, const char* file, int line);
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fnd

#define VT_THROW(text) ::fnd::throwText((text), __FILE__, __LINE__)
#define VT_ERROR(text) ::fnd::reportError((text), __FILE__, __LINE__)
