#pragma once
// The configurator's orderly quit: the shutdown window shows for its pause, then the application ends with
// exit code 0 and nothing is dispatched after it.
namespace GlobalsAndUtils {

// Quits the framework application (when there is one) and marks the program as ending,
// so that every engine entry point does nothing afterwards.
void F_Quit();
// True once F_Quit ran (for tests; cleared by resetQuit).
bool Quitting();
void resetQuit();

}  // namespace GlobalsAndUtils
