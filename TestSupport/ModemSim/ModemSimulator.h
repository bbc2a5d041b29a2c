#pragma once
// A modem on a pseudo-terminal: the code under test opens SlavePath() as its serial port;
// the simulator answers on the master side from a personality, on a thread of its own.
#include "CommandInterpreter.h"
#include "PeerProcess.h"
#include "Personality.h"

#include <termios.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace modemsim {

class ModemSimulator {
  public:
    // `logPath`, when given, receives every command line with a time stamp.
    explicit ModemSimulator(Personality personality, std::string logPath = {});
    ModemSimulator(const ModemSimulator&) = delete;
    ModemSimulator& operator=(const ModemSimulator&) = delete;
    ~ModemSimulator();

    // Opens the pseudo-terminal and starts serving. Throws std::runtime_error on failure.
    void Start();
    // Stops serving and closes the line: whoever has the slave open sees the device vanish.
    void Stop();
    std::string SlavePath() const { return mSlavePath; }

    // Command lines received so far (without their terminator; "+++" for an escape).
    std::vector<std::string> Received() const;
    // Waits until at least `count` lines were received; false on time-out.
    bool WaitForReceived(size_t count, std::chrono::milliseconds timeout) const;
    // Waits until at least `count` lines were received and everything they are answered
    // with has been written to the line; false on time-out.
    bool WaitForAnswered(size_t count, std::chrono::milliseconds timeout) const;
    // A silent modem receives (and logs) but neither echoes nor answers.
    void SetSilent(bool silent);
    bool InDataMode() const;
    std::string SimState() const;
    // The line settings the code under test gave the port (speed, flow control, ...).
    termios LineSettings() const;
    std::string CurrentOperator() const;

  private:
    using Time = std::chrono::steady_clock::time_point;
    enum class After { Nothing, EnterDataMode };

    void Serve();
    void OnMaster();
    void OnLine(const std::string& line, char terminator);
    void OnData(const std::string& bytes, Time now);
    void OnPeer();
    void Queue(Time at, std::string bytes, After after = After::Nothing);
    void RunDue(Time now);
    // Marks the lines received so far as answered once nothing is left to write.
    void PublishAnswered();
    void Emit(const std::string& bytes);
    void FlushPending();
    void EndCall(bool noCarrier);
    // Keeps a received line for Received() and writes it to the log.
    void Record(const std::string& line);
    Time NextWake() const;

    Personality mPersonality;
    CommandInterpreter mInterpreter;
    std::string mLogPath;
    std::FILE* mLog = nullptr;
    int mMaster = -1;
    int mSlave = -1;
    int mWake = -1;
    std::string mSlavePath;
    std::thread mThread;

    mutable std::mutex mMutex;
    mutable std::condition_variable mReceivedChanged;
    std::vector<std::string> mReceived;
    size_t mAnswered = 0;
    bool mSilent = false;
    bool mStopping = false;
    bool mDataMode = false;

    // Owned by the serving thread.
    std::string mLine;
    std::multimap<Time, std::pair<std::string, After>> mOutput;
    Time mOutputEnd{};
    std::string mPending;
    std::vector<Time> mUnsolicitedDue;
    PeerProcess mPeer;
    int mPluses = 0;
    Time mLastData{};
    Time mEscapeDue = Time::max();
};

}  // namespace modemsim
