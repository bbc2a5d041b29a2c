#pragma once
// One pppd run: the process (own session, argument vector, no shell), its output pipe and
// pidfd, and the state its output reports.
#include "PppdCommand.h"
#include "PppdOutput.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace sc {

class PppLink {
public:
    PppLink(uint32_t id, std::string serviceId, PppdCommand command);
    ~PppLink();
    PppLink(const PppLink&) = delete;
    PppLink& operator=(const PppLink&) = delete;

    bool start(std::string* error);
    bool stop();                  // SIGTERM to pppd
    bool readOutput();            // true when the state changed
    bool outputEnded() const { return outputEnded_; }
    bool applyHook(const fnd::PlistValue& event);  // true when the state changed
    std::optional<int> reap();    // the exit code once pppd has ended (also after a signal: 5)

    uint32_t id() const { return id_; }
    const std::string& serviceId() const { return serviceId_; }
    bool isRunning() const { return pid_ > 0; }
    int outputFd() const { return outputFd_; }
    int processFd() const { return pidFd_; }
    const PppLinkState& state() const { return state_; }
    uint32_t phase() const { return state_.phase; }
    void setPhase(uint32_t phase) { state_.phase = phase; }
    std::optional<int> exitCode() const { return exitCode_; }
    double upSince() const { return upSince_; }  // absolute time when the link came up, 0 before
    unsigned maxConnect() const { return command_.maxConnect; }

private:
    template <class Change>
    bool track(Change change);  // runs a state change and notes when the link came up
    uint32_t id_;
    std::string serviceId_;
    PppdCommand command_;
    pid_t pid_ = -1;
    int outputFd_ = -1;
    int pidFd_ = -1;
    std::string pending_;
    bool outputEnded_ = false;
    PppLinkState state_;
    std::optional<int> exitCode_;
    double upSince_ = 0;
};

}  // namespace sc
