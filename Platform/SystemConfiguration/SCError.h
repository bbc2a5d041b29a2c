#pragma once
// The last error of the network configuration layer in this thread, and its text.
namespace sc {

enum SCErrorCode {
    kSCStatusOK = 0,
    kSCStatusFailed = 1001,
    kSCStatusInvalidArgument = 1002,
    kSCStatusAccessError = 1003,
    kSCStatusNoKey = 1004,
    kSCStatusKeyExists = 1005,
    kSCStatusLocked = 1006,
    kSCStatusNeedLock = 1007,
    kSCStatusNoStoreServer = 2002,
    kSCStatusNoPrefsSession = 3001,
    kSCStatusStale = 3004,
    kSCStatusConnectionNoService = 5001,
};

int SCError();
const char* SCErrorString(int code);
void setSCError(int code);

}  // namespace sc
