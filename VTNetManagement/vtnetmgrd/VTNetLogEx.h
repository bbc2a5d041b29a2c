#pragma once
// The printf-style log entry of the programs that log in the daemon's categories (the daemon,
// the crash notifier and the device observer): it formats the line, cut at 10,000 bytes, and
// hands it to the program's own log(), which each of those programs defines once.
namespace vtnetmgr {

// Levels are the system log's priorities (6 informational, 3 error).
void log(int level, int category, const char* text);

// Which of the eight categories are on: all of them unless the program switches some off (the
// daemon does by its options). Lines of a category that is off are not formatted at all.
extern unsigned char categoriesOn[8];
inline bool logs(int category) { return unsigned(category) < 8 && categoriesOn[category]; }

// Formats the line and hands it to log(), whatever the category.
void logFormatted(int level, int category, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Always inlined, so that a line of a category that is off costs its caller one load and a
// branch; the values go on to the formatter as they came.
__attribute__((always_inline, format(printf, 3, 4))) inline void logEx(int level, int category, const char* format,
                                                                       ...) {
    if (logs(category)) logFormatted(level, category, format, __builtin_va_arg_pack());
}

}  // namespace vtnetmgr
