#pragma once
// Qt's D-Bus module serves every bus connection from a thread of its own, which it starts at the
// first use of a bus and ends only as the process exits, when its statics go. The thread's data
// is freed by whichever of the thread's end and the statics' end comes last; on a busy machine
// that can be the thread, still ending while the leak check at exit runs, and the check then
// finds the data owned by nobody. A test process that uses a bus starts that thread here first,
// where the leak check does not look; what the thread and its connections allocate later it
// still checks.
namespace skltest {

void startQtBusThread();

}  // namespace skltest
