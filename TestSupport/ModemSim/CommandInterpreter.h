#pragma once
// The modem's command side: runs AT command lines against the state of one personality
// (echo, SIM and PIN counters, registration, operator selection) and says what to answer.
#include "Personality.h"

#include <map>
#include <string>
#include <vector>

namespace modemsim {

struct Outcome {
    // Lines to send, each framed by CR LF; the last one is the final result.
    std::vector<std::string> lines;
    int extraDelayMs = 0;  // a network scan takes this long on top of the reply delay
    bool connect = false;  // the line goes to data mode after the last line
    bool hangUp = false;   // a data call (if any) ends
};

class CommandInterpreter {
  public:
    explicit CommandInterpreter(const Personality& personality);

    // A command line without its terminator. Lines that do not start with "AT" get no answer.
    Outcome Execute(const std::string& line);
    // Whether this line is echoed (echo on, or a command the personality always echoes).
    bool Echoes(const std::string& line) const;

    // READY, SIM PIN, SIM PUK, NOT INSERTED, or BLOCKED once the PUK retries are used up.
    std::string SimState() const { return mSim; }
    int PinRetries() const { return mPinRetries; }
    int PukRetries() const { return mPukRetries; }
    int CopsMode() const { return mCopsMode; }
    // Numeric id of the operator the modem is registered with; empty when none.
    std::string CurrentOperator() const;

  private:
    struct Result {
        std::vector<std::string> lines;
        bool ok = true;
        int cme = -1;  // +CME ERROR code of a failed extended command; -1 for plain ERROR
    };

    Result Run(const std::string& command, Outcome& outcome);
    Result Basic(const std::string& command, Outcome& outcome);
    Result Extended(const std::string& command, Outcome& outcome);
    Result Pin(const std::string& args);
    // The SIM takes its code: ready, counters full again, registered unless detached.
    void Unlock();
    // A wrong PIN or PUK: one attempt less; at none the SIM goes to `whenUsedUp`.
    Result WrongCode(int& retries, const char* whenUsedUp);
    Result Cops(const std::string& args);
    // The GPS receiver's control: "?" reads mode, fix interval and third value, "=m,i,t" sets them.
    Result Gps(const std::string& suffix);
    int SimError() const;
    Result OperatorList() const;
    std::string ErrorText(int cme) const;
    bool SimReady() const { return mSim == "READY"; }
    const Operator* FindOperator(int format, const std::string& name) const;
    const Operator* Home() const;
    std::string OperatorName(const Operator& op) const;

    const Personality& mP;
    bool mEcho;
    int mCmee;
    std::string mSim;
    std::string mPin;
    int mPinRetries;
    int mPukRetries;
    int mCregMode;
    int mCopsMode;
    int mCopsFormat;
    const Operator* mCurrent = nullptr;
    std::string mGps;
    std::map<int, int> mRegisters;
};

}  // namespace modemsim
