#pragma once
// pppd's exit codes: what each means, and the connection status a link ended by it reports.
namespace sc {

const char* pppdExitText(int code);
// -1 (invalid service) for ends that no retry with the same service can mend, else 0 (disconnected).
int connectionStatusForExit(int code);

}  // namespace sc
