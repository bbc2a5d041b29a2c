// Preloaded into a program under test, it stands for a disk too busy to sync: every fsync and
// fdatasync waits SKL_SLOW_DISK_SECONDS (default 30) before it does its work.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

void waitAsABusyDisk() {
    const char* seconds = std::getenv("SKL_SLOW_DISK_SECONDS");
    std::this_thread::sleep_for(std::chrono::seconds(seconds ? std::atoi(seconds) : 30));
}

template <class Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    waitAsABusyDisk();
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    waitAsABusyDisk();
    return real(fd);
}
