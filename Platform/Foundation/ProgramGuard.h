#pragma once
// The one last place of each program for an exception that nothing else caught: the program logs
// what it was (to the standard error stream and the system log) and ends with exit code 1,
// never with an abort. Qt programs also make their application a GuardedApplication.
#include <exception>
#include <string>

namespace fnd {

// "Terminating on an unexpected exception: <kind>: <text>"
std::string uncaughtExceptionText(std::exception_ptr error);
// Logs the text above; the caller ends the program.
void reportUncaughtException(std::exception_ptr error);

// A program's main: `return fnd::guardedMain(run, argc, argv);` where run was the main.
int guardedMain(int (*body)(int, char**), int argc, char** argv);

}  // namespace fnd
