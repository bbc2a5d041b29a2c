#pragma once
// One pppd run: the process (own session, argument vector, no shell), its output pipe and
// pidfd, the state its output reports, and the user it runs for. The link's record in the run
// folder follows the state, so that a restarted controller can take the link over.
#include "PppdCommand.h"
#include "PppdOutput.h"

#include <sys/types.h>
#include <memory>
#include <optional>
#include <string>

namespace sc {

class PppLink {
  public:
    PppLink(uint32_t id, std::string serviceId, PppdCommand command, uid_t owner);
    // The link of a record that an earlier controller left: running when its pppd still runs
    // (no output then: the ip-up and ip-down scripts and the pidfd tell the rest), else ended.
    // None without a readable record.
    static std::unique_ptr<PppLink> takeOver(uint32_t id, const PppdSettings& settings);
    ~PppLink();
    PppLink(const PppLink&) = delete;
    PppLink& operator=(const PppLink&) = delete;

    bool start(std::string* error);
    bool stop();        // SIGTERM to pppd
    bool readOutput();  // true when the state changed
    bool outputEnded() const { return outputEnded_; }
    bool applyHook(const fnd::PlistValue& event);  // true when the state changed
    // True once pppd has ended; its exit code then (5 after a signal), unknown for a pppd that
    // an earlier controller started.
    bool reap();

    uint32_t id() const { return id_; }
    const std::string& serviceId() const { return serviceId_; }
    uid_t owner() const { return owner_; }
    const PppdCommand& command() const { return command_; }
    bool isRunning() const { return pid_ > 0; }
    int outputFd() const { return outputFd_; }
    int processFd() const { return pidFd_; }
    const PppLinkState& state() const { return state_; }
    uint32_t phase() const { return state_.phase; }
    void setPhase(uint32_t phase) { state_.phase = phase; }
    std::optional<int> exitCode() const { return exitCode_; }
    double upSince() const { return upSince_; }  // absolute time when the link came up, 0 before
    unsigned maxConnect() const { return command_.maxConnect; }
    // What the controller's client keeps with the link to take it over after its own restart.
    const std::optional<fnd::PlistValue>& clientData() const { return clientData_; }
    void keepClientData(fnd::PlistValue data);

  private:
    template <class Change>
    bool track(Change change);  // runs a state change, notes when the link came up, keeps the record
    void saveRecord() const;
    void restoreState(const fnd::PlistValue& record);
    bool signal(int number) const;
    uint32_t id_;
    std::string serviceId_;
    PppdCommand command_;
    uid_t owner_;
    pid_t pid_ = -1;
    uint64_t startTime_ = 0;  // of the process, to know it again
    bool child_ = true;       // false for a pppd that an earlier controller started
    int outputFd_ = -1;
    int pidFd_ = -1;
    std::string pending_;
    bool outputEnded_ = false;
    PppLinkState state_;
    std::optional<int> exitCode_;
    double upSince_ = 0;
    std::optional<fnd::PlistValue> clientData_;
};

}  // namespace sc
