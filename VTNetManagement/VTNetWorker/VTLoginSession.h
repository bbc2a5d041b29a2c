#pragma once
// The caller's login session as logind on the system bus describes it: its id (the kernel's audit
// session), attributes, and a dictionary of its user id, user name and console state. Without
// logind, or outside a login session, the id is 0, the attributes are 0 and there is no
// dictionary; requests to the daemon still work then. A listener follows the session's
// activation (fast user switching) on the program's event loop.
#include "PropertyList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VTLoginSessionListener {
  public:
    virtual ~VTLoginSessionListener() = default;
    virtual void sessionActivated() = 0;
    virtual void sessionDeactivated() = 0;
};

// Kinds of the events a handler receives.
enum VTLoginSessionEventKind { kVTLoginSessionActivated = 10, kVTLoginSessionDeactivated = 11 };
using VTLoginSessionHandler = void (*)(int kind, void* userData);

class LoginSessionWatch;

class VTLoginSession {
  public:
    enum Attribute : uint32_t {
        RootSession = 1u << 0,
        GraphicAccess = 1u << 4,
        TTYAvailable = 1u << 5,
        RemoteSession = 1u << 12
    };

    VTLoginSession();
    ~VTLoginSession();
    VTLoginSession(const VTLoginSession&) = delete;
    VTLoginSession& operator=(const VTLoginSession&) = delete;

    int getStatus() const { return status_; }
    uint32_t getSessionID() const { return sessionId_; }
    bool isRootSession() const { return attributes_ & RootSession; }
    bool hasGraphicAccess() const { return attributes_ & GraphicAccess; }
    bool isTTYAvailable() const { return attributes_ & TTYAvailable; }
    bool isRemoteSession() const { return attributes_ & RemoteSession; }
    bool isSessionInfoAvailable() const { return sessionDictionary_.has_value(); }

    // Throw "Session info not available" without a dictionary.
    fnd::PlistValue getSessionInfoByKey(const std::string& key) const;
    uid_t getUserUID() const;
    std::string getSessionUserName() const;
    bool isSessionOnConsole() const;
    bool isLoginDone() const { return isSessionOnConsole(); }

    // Only the first listener is installed.
    void addSessionListener(VTLoginSessionListener* listener);
    void addSessionListener(VTLoginSessionHandler handler, void* userData);

  private:
    std::optional<fnd::PlistValue> sessionDictionary_;
    uint32_t sessionId_ = 0;
    uint32_t attributes_ = 0;
    int status_ = 0;
    VTLoginSessionListener* listener_ = nullptr;
    std::unique_ptr<LoginSessionWatch> eventHandler_;
    std::string sessionPath_;
};
