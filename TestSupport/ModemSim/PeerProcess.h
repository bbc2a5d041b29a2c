#pragma once
// The program that takes over the line during a data call (a PPP peer): started with an
// argument vector, no shell; its standard input and output are the line's two directions.
#include <sys/types.h>
#include <string>
#include <vector>

namespace modemsim {

class PeerProcess {
  public:
    PeerProcess() = default;
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess() { End(); }

    // False (with the reason in `error`) when the program cannot be started.
    bool Start(const std::vector<std::string>& argv, std::string& error);
    // Stops the program (if still running) and waits for it.
    void End();
    bool Running() const { return mPid > 0; }
    // Both directions of the peer (its standard input and output), non-blocking.
    int Fd() const { return mFd; }
    // Hands bytes to the peer; false once the peer has gone.
    bool Send(const std::string& bytes);

  private:
    pid_t mPid = -1;
    int mFd = -1;
};

}  // namespace modemsim
