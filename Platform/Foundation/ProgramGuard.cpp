/*
 * Turns an exception into one line of text by rethrowing it and catching it by type, then sends
 * that line to standard error and syslog. guardedMain runs a program's body and turns whatever
 * escapes it into exit code 1.
 */
#include "ProgramGuard.h"

#include "VTException.h"

#include <syslog.h>

#include <cstdio>

namespace fnd {

std::string uncaughtExceptionText(std::exception_ptr error) {
    std::string what;
    try {
        // An exception_ptr shows its type only when rethrown, and it must not be null here.
        std::rethrow_exception(error);
    } catch (const VTException& e) {
        what = e.name().empty() ? "failure: " + e.reason() : e.name() + ": " + e.reason();
        if (e.code()) what += " (error code " + std::to_string(e.code()) + ")";
    } catch (const std::exception& e) {
        what = std::string("exception: ") + e.what();
    } catch (...) {
        what = "of an unknown type";
    }
    return "Terminating on an unexpected exception " + what;
}

void reportUncaughtException(std::exception_ptr error) {
    const std::string text = uncaughtExceptionText(error);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    syslog(LOG_ERR, "%s", text.c_str());
}

int guardedMain(int (*body)(int, char**), int argc, char** argv) {
    try {
        return body(argc, argv);
    } catch (...) {
        reportUncaughtException(std::current_exception());
        return 1;
    }
}

}  // namespace fnd
