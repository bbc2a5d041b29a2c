/*
 * Keeps one error code per thread and turns codes into fixed English text, so a failure in one
 * thread does not disturb what another reads.
 */
#include "SCError.h"

namespace sc {

namespace {
thread_local int lastError = kSCStatusOK;
}

int SCError() { return lastError; }

// Nothing resets the code by itself: an earlier failure stays readable until another value,
// kSCStatusOK included, is stored.
void setSCError(int code) { lastError = code; }

const char* SCErrorString(int code) {
    switch (code) {
    case kSCStatusOK: return "Success!";
    case kSCStatusFailed: return "Failed!";
    case kSCStatusInvalidArgument: return "Invalid argument";
    case kSCStatusAccessError: return "Permission denied";
    case kSCStatusNoKey: return "No such key";
    case kSCStatusKeyExists: return "Key already defined";
    case kSCStatusLocked: return "Lock already held";
    case kSCStatusNeedLock: return "Lock required for this operation";
    case kSCStatusNoStoreServer: return "Configuration daemon not (no longer) available";
    case kSCStatusNoPrefsSession: return "Preference session not active";
    case kSCStatusStale: return "Write attempted on stale version of object";
    case kSCStatusConnectionNoService: return "Network service for connection not available";
    default: return "Unknown error";
    }
}

}  // namespace sc
