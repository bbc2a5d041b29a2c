#pragma once
// What a simulated modem is: identity, SIM, network, timing and vendor replies, read from
// a personality file (format in README.md).
#include <stdexcept>
#include <string>
#include <vector>

namespace modemsim {

struct Operator {
    std::string numeric;    // "26201"
    std::string longName;   // "T-Mobile D"
    std::string shortName;  // "TMO D"
    int status = 1;         // as in the scan list: 1 available, 2 current, 3 forbidden
    int act = -1;           // access technology, -1 when not reported
};

// A reply for commands matching `pattern` ("*" matches any text; case is ignored).
// The last line is the final result ("OK", "ERROR", ...).
struct ReplyRule {
    std::string pattern;
    std::vector<std::string> lines;
};

struct Unsolicited {
    int firstMs = 0;
    int everyMs = 0;  // 0: once
    std::string text;
};

class PersonalityError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Personality {
    bool echo = true;
    std::vector<std::string> echoCommands;
    int delayMs = 0;
    int chunkBytes = 0;
    int chunkGapMs = 0;
    bool silent = false;

    std::string manufacturer;
    std::string model;
    std::string revision;
    std::string imei;
    std::string imsi;
    std::vector<std::vector<std::string>> ati = std::vector<std::vector<std::string>>(10);

    std::string sim = "READY";  // READY, SIM PIN, SIM PUK, NOT INSERTED
    std::string pin = "0000";
    std::string puk = "12345678";
    int pinRetries = 3;
    int pukRetries = 10;
    int cmee = 0;

    std::string csq = "99,99";
    std::string cind;
    std::string cindRanges;
    std::string creg = "0,1";
    std::vector<Operator> operators;
    int copsMode = 0;
    int copsFormat = 0;
    std::string home;
    int scanDelayMs = 0;
    std::string gps;  // "mode,interval,third" of the GPS receiver at start; empty: none
    bool gpsFix = false;

    std::vector<ReplyRule> replies;
    std::vector<Unsolicited> unsolicited;
    std::string connect = "CONNECT";
    std::vector<std::string> peer;
    int escapeGuardMs = 1000;

    // Throws PersonalityError naming the line of the first fault.
    static Personality Parse(const std::string& text);
    static Personality Load(const std::string& path);
    // A name ("generic") is looked up among the shipped personalities; a path is read as is.
    static std::string Find(const std::string& nameOrPath);
};

}  // namespace modemsim
