/*
 * Expands a printf-style line in a fixed stack buffer, keeping at most 9,999 bytes and a NUL,
 * before log() gets it.
 */
#include "VTNetLogEx.h"

#include <cstdarg>
#include <cstdio>

namespace vtnetmgr {

unsigned char categoriesOn[8] = {1, 1, 1, 1, 1, 1, 1, 1};

void logFormatted(int level, int category, const char* format, ...) {
    char buffer[10000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    log(level, category, buffer);
}

}  // namespace vtnetmgr
