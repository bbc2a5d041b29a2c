/*
 * Both lookups search one table from its first row, so the text and the status given for a code
 * stay together in a single entry.
 */
#include "PppdExitCodes.h"

namespace sc {

namespace {
struct ExitCode {
    int code;
    const char* text;
    // Holds the number of a NetworkConnection status: -1 is kInvalid and 0 is kDisconnected. Code
    // 7 therefore reports invalid, while code 16 reports disconnected.
    int connectionStatus;
};

constexpr ExitCode kExitCodes[] = {
    {0, "the link was ended normally", 0},
    {1, "fatal error", -1},
    {2, "error in the options", -1},
    {3, "not allowed to run as the user", -1},
    {4, "no PPP support in the kernel", -1},
    {5, "ended by a signal", 0},
    {6, "the serial port could not be locked", 0},
    {7, "the serial port could not be opened", -1},
    {8, "the connect script failed", 0},
    {9, "the pty command failed", -1},
    {10, "the PPP negotiation failed", 0},
    {11, "the peer failed to authenticate", 0},
    {12, "idle time limit reached", 0},
    {13, "connect time limit reached", 0},
    {14, "call back negotiated", 0},
    {15, "the peer stopped answering echo requests", 0},
    {16, "the modem hung up", 0},
    {17, "a loopback was detected", 0},
    {18, "the init script failed", 0},
    {19, "authentication to the peer failed", 0},
};
}  // namespace

const char* pppdExitText(int code) {
    for (const auto& e : kExitCodes)
        if (e.code == code) return e.text;
    return "unknown exit code";
}

int connectionStatusForExit(int code) {
    for (const auto& e : kExitCodes)
        if (e.code == code) return e.connectionStatus;
    // A code outside the table, such as 20, counts as a plain disconnect, so an unknown end does
    // not mark the service invalid.
    return 0;
}

}  // namespace sc
