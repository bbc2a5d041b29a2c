#pragma once
// The printf-style log entry of the programs that log in the daemon's categories (the daemon,
// the crash notifier and the device observer): it formats the line, cut at 10,000 bytes, and
// hands it to the program's own log(), which each of those programs defines once with logs().
namespace vtnetmgr {

// Levels are the system log's priorities (6 informational, 3 error).
void log(int level, int category, const char* text);
// Whether log() keeps lines of the category: lines it would drop are not formatted at all.
bool logs(int category);
void logEx(int level, int category, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace vtnetmgr
