/*
 * Writes one printf-style line to syslog at notice level and, through LOG_PERROR, to standard
 * error.
 */
#include "NSLog.h"

#include <syslog.h>
#include <cstdarg>

namespace fnd {

void NSLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    openlog(nullptr, LOG_PID | LOG_PERROR, LOG_USER);
    vsyslog(LOG_NOTICE, format, args);
    closelog();
    va_end(args);
}

}  // namespace fnd
