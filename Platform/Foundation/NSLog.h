#pragma once
// Stands for the platform's NSLog in the command-line helpers: one line to the system log under
// the program's name and, since no system logger may run, to standard error as well.
namespace fnd {

void NSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fnd
