#pragma once
// The caller's login session as the daemon requests carry it: the session id, and the user of
// a graphical session when the process runs in one. Without a login session the id is 0 and
// requests still work.
#include <sys/types.h>
#include <cstdint>
#include <string>

class VTLoginSession {
  public:
    VTLoginSession();

    int getStatus() const { return 0; }
    uint32_t getSessionID() const { return sessionId_; }
    bool isSessionInfoAvailable() const { return infoAvailable_; }
    uid_t getUserUID() const { return uid_; }
    const std::string& getSessionUserName() const { return userName_; }

  private:
    uint32_t sessionId_ = 0;
    bool infoAvailable_ = false;
    uid_t uid_ = 0;
    std::string userName_;
};
