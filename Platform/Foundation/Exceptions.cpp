/*
 * Writes failures with their source position to standard error, then throws or returns, and builds
 * texts in the manner of printf.
 */
#include "Exceptions.h"

#include "VTException.h"

#include <cstdarg>
#include <cstdio>

namespace fnd {

void throwText(const std::string& text, const char* file, int line) {
    std::fprintf(stderr, "EXCEPTION: %s. In %s, line %d.\n", text.c_str(), file, line);
    throw VTException(text);
}

void reportError(const char* text, const char* file, int line) {
    std::fprintf(stderr, "ERROR: %s. In %s, line %d.\n", text, file, line);
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // Measuring uses up a va_list, so the first pass works on a copy and leaves args for the
    // second.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? std::size_t(n) : 0, '\0');
    // size() + 1 makes room for the terminating null, which falls on the string's own. An empty
    // result or a formatting error gives "".
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

}  // namespace fnd
