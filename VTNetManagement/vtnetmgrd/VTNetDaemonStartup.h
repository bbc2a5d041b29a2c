#pragma once
// What both entries of the daemon do at start-up: the options into the settings record, the
// option summary, the pid-file lock, the signal handling and the working folder.

namespace vtnetmgr {

// -1 for a bad option, -2 for a zero interval, 0 when the options are valid.
int parseArgs(int argc, char** argv);
// The option summary on standard error, then clearAll and exit -1.
[[noreturn]] void usage();
// Takes the lock of "/var/run/vtnetmgr.pid" (once; again only to write the pid after a fork) and
// writes the pid into it. A lock held by another process ends the program with `lockedCode`.
void acquireDaemonLock(int lockedCode);
// SIGTERM and SIGHUP set the settings record's signal flags and wake the calling thread's run
// loop; SIGCHLD, SIGTSTP, SIGTTOU, SIGTTIN and SIGPIPE are ignored.
void setupSignals();
// The working folder, for the daemon alone (0700); a failure is logged.
void makeWorkFolder();

}  // namespace vtnetmgr
