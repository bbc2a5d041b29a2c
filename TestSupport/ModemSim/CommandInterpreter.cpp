/*
 * Answers AT command lines as a simulated modem does. A line is split into commands, and each goes
 * first to the personality's fixed replies, then to the extended, GPS or basic handler. Handlers
 * return their lines with success or an error code, and put effects on the call or the timing into
 * the shared outcome. SIM state, operator and settings change as commands run, so a later command
 * on the same line sees what an earlier one did.
 */
#include "CommandInterpreter.h"

#include "CommandLine.h"

#include <cctype>
#include <cstdio>
#include <regex>

namespace modemsim {

namespace {

constexpr int kNotAllowed = 3;
constexpr int kSimNotInserted = 10;
constexpr int kSimPinRequired = 11;
constexpr int kSimPukRequired = 12;
constexpr int kSimFailure = 13;
constexpr int kIncorrectPassword = 16;
constexpr int kNoNetworkService = 30;
constexpr int kInvalidParameters = 50;

// ErrorText looks codes up with at(), which throws for an unknown one, so every code a handler
// returns needs an entry here.
const std::map<int, const char*>& CmeTexts() {
    static const std::map<int, const char*> texts{{kNotAllowed, "operation not allowed"},
                                                  {kSimNotInserted, "SIM not inserted"},
                                                  {kSimPinRequired, "SIM PIN required"},
                                                  {kSimPukRequired, "SIM PUK required"},
                                                  {kSimFailure, "SIM failure"},
                                                  {kIncorrectPassword, "incorrect password"},
                                                  {kNoNetworkService, "no network service"},
                                                  {kInvalidParameters, "incorrect parameters"}};
    return texts;
}

// At most six digits are taken, so stoi cannot overflow. Empty text, a sign or any other character
// gives the fallback: "12" is 12, "-1" and "1234567" are not numbers here.
int SmallNumber(const std::string& text, int fallback) {
    if (text.empty() || text.size() > 6) return fallback;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return fallback;
    return std::stoi(text);
}

// Without the separator Before gives the whole text and After an empty one; "2,1" at the comma
// gives "2" and "1".
std::string Before(const std::string& text, char c) { return text.substr(0, text.find(c)); }
std::string After(const std::string& text, char c) {
    const auto at = text.find(c);
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}

}  // namespace

// The personality is held by reference, and mCurrent points into its operator list, so it must
// outlive the interpreter and its list must not change meanwhile. Of a creg value such as "0,1"
// only the 0 becomes the mode; the 1 is read again at each query.
CommandInterpreter::CommandInterpreter(const Personality& personality)
    : mP(personality),
      mEcho(personality.echo),
      mCmee(personality.cmee),
      mSim(personality.sim),
      mPin(personality.pin),
      mPinRetries(personality.pinRetries),
      mPukRetries(personality.pukRetries),
      mCregMode(SmallNumber(Before(personality.creg, ','), 0)),
      mCopsMode(personality.copsMode),
      mCopsFormat(personality.copsFormat),
      mGps(personality.gps),
      mRegisters{{0, 0}, {3, 13}, {4, 10}, {5, 8}, {7, 50}, {12, 50}} {
    // Mode 2 means detached, so such a modem starts without an operator.
    if (mCopsMode != 2) mCurrent = Home();
}

bool CommandInterpreter::Echoes(const std::string& line) const {
    if (mEcho) return true;
    const std::string upper = Upper(line);
    // Empty entries are skipped because an empty string is found in every line, which would echo
    // them all.
    for (const auto& c : mP.echoCommands)
        if (!c.empty() && upper.find(Upper(c)) != std::string::npos) return true;
    return false;
}

std::string CommandInterpreter::CurrentOperator() const {
    // The operator stays stored while the SIM is not ready, but is not reported.
    return mCurrent && SimReady() ? mCurrent->numeric : std::string();
}

// The first failing command ends the line: answers and state changes of the commands before it
// stay, those after it are not run. "ATE0+CSQ" gives the +CSQ line and one OK for both; a bare
// "AT" has no commands and gives just OK.
Outcome CommandInterpreter::Execute(const std::string& line) {
    Outcome outcome;
    if (line.size() < 2 || Upper(line.substr(0, 2)) != "AT") return outcome;
    bool finalGiven = false;
    for (const auto& command : SplitCommandLine(line.substr(2))) {
        Result r = Run(command, outcome);
        if (!r.ok) {
            outcome.lines.push_back(r.cme >= 0 ? ErrorText(r.cme) : "ERROR");
            outcome.connect = false;
            return outcome;
        }
        outcome.lines.insert(outcome.lines.end(), r.lines.begin(), r.lines.end());
        // A dial gives its own final result (CONNECT or NO CARRIER).
        finalGiven = std::toupper(static_cast<unsigned char>(command[0])) == 'D';
    }
    if (!finalGiven) outcome.lines.push_back("OK");
    return outcome;
}

// Code 10 reads "+CME ERROR: 10" in mode 1, "+CME ERROR: SIM not inserted" in mode 2 and "ERROR"
// in mode 0. Execute does not come here for a code of -1, which is plain ERROR in each mode.
std::string CommandInterpreter::ErrorText(int cme) const {
    if (mCmee == 1) return "+CME ERROR: " + std::to_string(cme);
    if (mCmee == 2) return std::string("+CME ERROR: ") + CmeTexts().at(cme);
    return "ERROR";
}

// The first matching rule of the personality wins over the built-in handlers. Its last line is the
// result and is not passed on: {"+X: 1", "OK"} gives "+X: 1" and success, and Execute adds the OK.
// Any other last line makes the command fail. A rule therefore needs at least one line.
CommandInterpreter::Result CommandInterpreter::Run(const std::string& command, Outcome& outcome) {
    for (const auto& rule : mP.replies)
        if (MatchesPattern(rule.pattern, command))
            return Result{{rule.lines.begin(), rule.lines.end() - 1}, rule.lines.back() == "OK", -1};
    if (IsExtendedPrefix(command[0])) return Extended(command, outcome);
    // The name is 9 characters long, so the handler gets just "?" or "=...".
    if (Upper(command).starts_with("*E2GPSCTL")) return Gps(command.substr(9));
    return Basic(command, outcome);
}

CommandInterpreter::Result CommandInterpreter::Gps(const std::string& suffix) {
    if (mGps.empty()) return {{}, false};
    if (suffix == "?") {
        // The fields are a copy, so a 3 is only reported and mGps keeps its 2: "2,5,1" with a fix
        // answers "*E2GPSCTL: 3,5,1".
        std::vector<std::string> f;
        SplitFields(mGps, f);
        // A stream switched on (2) reports its fix (3) when the receiver has one.
        if (mP.gpsFix && f[0] == "2") f[0] = "3";
        return {{"*E2GPSCTL: " + f[0] + "," + f[1] + "," + f[2]}};
    }
    std::vector<std::string> f;
    if (!suffix.starts_with("=") || !SplitFields(suffix.substr(1), f) || f.size() != 3) return {{}, false};
    // All three values are checked before mGps is replaced, so a refused command leaves the old
    // setting.
    for (const auto& value : f)
        if (SmallNumber(value, -1) < 0) return {{}, false};
    mGps = f[0] + "," + f[1] + "," + f[2];
    return {};
}

// A case that breaks out of the switch ends in plain ERROR; one that returns an empty result
// succeeds without lines.
CommandInterpreter::Result CommandInterpreter::Basic(const std::string& command, Outcome& outcome) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(command[0])));
    const std::string rest = command.substr(1);
    switch (letter) {
    case 'E':
        // A missing number counts as 0, so "ATE" switches the echo off.
        if (rest.empty() || rest == "0" || rest == "1") {
            mEcho = rest == "1";
            return {};
        }
        break;
    case 'Z':
        // Only echo and error mode go back to the personality's values; SIM, operator and S
        // registers stay as they are.
        mEcho = mP.echo;
        mCmee = mP.cmee;
        return {};
    case '&':
    case 'V':
    case 'Q':
    case 'X':
    case 'L':
    case 'M': return {};
    case 'H': outcome.hangUp = true; return {};
    case 'I': {
        const int n = SmallNumber(rest.empty() ? "0" : rest, -1);
        if (n < 0 || n > 9) break;
        // An identity page without text falls back to page 0, and that to the maker, model and
        // revision that are set.
        std::vector<std::string> lines = !mP.ati[n].empty() ? mP.ati[n] : mP.ati[0];
        if (lines.empty())
            for (const auto* part : {&mP.manufacturer, &mP.model, &mP.revision})
                if (!part->empty()) lines.push_back(*part);
        return {lines};
    }
    case 'S': {
        // Both cuts are needed to reach the number: "7?" and "7=50" each give 7.
        const int reg = SmallNumber(Before(Before(rest, '?'), '='), -1);
        if (reg < 0 || reg > 255) break;
        if (rest.ends_with("?")) {
            char value[8];
            // Three digits, so 50 reads as "050". A register never set is created here with 0 and
            // reads "000".
            std::snprintf(value, sizeof value, "%03d", mRegisters[reg]);
            return {{value}};
        }
        // A register named without "?" or "=" is accepted and changes nothing.
        if (rest.find('=') == std::string::npos) return {};
        const int value = SmallNumber(After(rest, '='), -1);
        if (value < 0 || value > 255) break;
        mRegisters[reg] = value;
        return {};
    }
    case 'D': {
        // Takes packet dials such as D*99#, DT*99# and D*99***1#, over the whole command. Any
        // other number answers NO CARRIER, which counts as success so that no ERROR follows it.
        static const std::regex packet(R"(D[TP]?\*99(\*\*\*\d{1,2})?#)", std::regex::icase);
        if (std::regex_match(command, packet)) {
            outcome.connect = true;
            return {{mP.connect}};
        }
        return {{"NO CARRIER"}};
    }
    default: break;
    }
    return {{}, false};
}

// The name is compared in upper case, while the arguments keep their case. "+cops=1,2,00101"
// splits into "+COPS" and "1,2,00101". "?" and "=?" leave the arguments empty. An unknown name
// fails with plain ERROR.
CommandInterpreter::Result CommandInterpreter::Extended(const std::string& command, Outcome& outcome) {
    const std::string upper = Upper(command);
    const auto argsAt = upper.find_first_of("=?");
    const std::string name = upper.substr(0, argsAt);
    const std::string suffix = argsAt == std::string::npos ? std::string() : command.substr(argsAt);
    const bool query = suffix == "?";
    const bool test = suffix == "=?";
    const std::string args = suffix.starts_with("=") && !test ? suffix.substr(1) : std::string();

    auto identity = [&](const std::string& value) -> Result {
        // An unset value makes the command unknown to this modem. The test form succeeds without
        // lines, and forms with "?" or arguments fail.
        if (value.empty() || !(suffix.empty() || test)) return {{}, false};
        return {{test ? std::vector<std::string>{} : std::vector<std::string>{value}}};
    };
    if (name == "+CGMI" || name == "+GMI") return identity(mP.manufacturer);
    if (name == "+CGMM" || name == "+GMM") return identity(mP.model);
    if (name == "+CGMR" || name == "+GMR") return identity(mP.revision);
    if (name == "+CGSN" || name == "+GSN") return identity(mP.imei);
    if (name == "+CIMI") {
        if (!SimReady()) return {{}, false, SimError()};
        return identity(mP.imsi);
    }
    if (name == "+CPIN") {
        if (test) return {};
        if (query) {
            // A locked SIM is a normal answer to the query, such as "+CPIN: SIM PIN"; a missing or
            // blocked one is an error.
            if (mSim == "NOT INSERTED" || mSim == "BLOCKED") return {{}, false, SimError()};
            return {{"+CPIN: " + mSim}};
        }
        return Pin(args);
    }
    // Attempts left come before the full count: after one wrong PIN of three the first line is
    // "+CPINR: SIM PIN,2,3".
    if (name == "+CPINR")
        return {{"+CPINR: SIM PIN," + std::to_string(mPinRetries) + "," + std::to_string(mP.pinRetries),
                 "+CPINR: SIM PUK," + std::to_string(mPukRetries) + "," + std::to_string(mP.pukRetries)}};
    // A setting of 0 to 2 with its query and test forms.
    auto setting = [&](int& value) -> Result {
        if (query) return {{name + ": " + std::to_string(value)}};
        if (test) return {{name + ": (0-2)"}};
        const int n = SmallNumber(args, -1);
        // Missing arguments give -1 and are refused here too, so a bare "+CMEE" is an error and
        // keeps the old value.
        if (n < 0 || n > 2) return {{}, false, kInvalidParameters};
        value = n;
        return {};
    };
    if (name == "+CMEE") return setting(mCmee);
    if (name == "+CSQ") {
        if (test) return {{"+CSQ: (0-31,99),(0-7,99)"}};
        if (!suffix.empty()) return {{}, false};
        return {{"+CSQ: " + mP.csq}};
    }
    if (name == "+CIND") {
        const std::string& value = test ? mP.cindRanges : mP.cind;
        if (value.empty() || !(query || test)) return {{}, false};
        return {{"+CIND: " + value}};
    }
    if (name == "+CREG") {
        if (query) {
            // The personality's status shows only while an operator is reported: with creg "0,1"
            // and mode 2 set, the answer is "+CREG: 2,1", and "+CREG: 2,0" without an operator.
            const std::string stat = CurrentOperator().empty() ? "0" : After(mP.creg, ',');
            return {{"+CREG: " + std::to_string(mCregMode) + "," + (stat.empty() ? "0" : stat)}};
        }
        return setting(mCregMode);
    }
    if (name == "+COPS") {
        if (query) {
            if (CurrentOperator().empty()) return {{"+COPS: " + std::to_string(mCopsMode)}};
            std::string line = "+COPS: " + std::to_string(mCopsMode) + "," + std::to_string(mCopsFormat) + ",\"" +
                               OperatorName(*mCurrent) + "\"";
            // A negative access technology means none is given, and the field is left out.
            if (mCurrent->act >= 0) line += "," + std::to_string(mCurrent->act);
            return {{line}};
        }
        if (test) {
            if (!SimReady()) return {{}, false, SimError()};
            // Set only once the scan goes ahead; a SIM that is not ready is reported without this
            // delay.
            outcome.extraDelayMs = mP.scanDelayMs;
            return OperatorList();
        }
        return Cops(args);
    }
    return {{}, false};
}

// Asked only when the SIM is not ready; what is neither missing nor waiting for a code, as
// BLOCKED, is a SIM failure.
int CommandInterpreter::SimError() const {
    if (mSim == "NOT INSERTED") return kSimNotInserted;
    if (mSim == "SIM PIN") return kSimPinRequired;
    if (mSim == "SIM PUK") return kSimPukRequired;
    return kSimFailure;
}

// What the first field means depends on the SIM: the PIN in state SIM PIN, the PUK in state SIM
// PUK, where the second field is the new PIN.
CommandInterpreter::Result CommandInterpreter::Pin(const std::string& args) {
    std::vector<std::string> f;
    if (!SplitFields(args, f) || f.empty() || f[0].empty()) return {{}, false, kInvalidParameters};
    if (mSim == "SIM PIN") {
        if (f[0] != mPin) return WrongCode(mPinRetries, "SIM PUK");
        Unlock();
        return {};
    }
    if (mSim == "SIM PUK") {
        // A missing new PIN is refused before the PUK is compared, so it costs no attempt.
        if (f.size() < 2 || f[1].empty()) return {{}, false, kSimPukRequired};
        if (f[0] != mP.puk) return WrongCode(mPukRetries, "BLOCKED");
        // The new PIN is kept in this interpreter alone; the personality's stays unchanged.
        mPin = f[1];
        Unlock();
        return {};
    }
    if (mSim == "READY") return {{}, false, kNotAllowed};  // no PIN is asked for
    return {{}, false, SimError()};
}

void CommandInterpreter::Unlock() {
    mSim = "READY";
    mPinRetries = mP.pinRetries;
    mPukRetries = mP.pukRetries;
    if (mCopsMode != 2) mCurrent = Home();
}

// `retries` refers to the PIN or PUK counter itself. From 3, two wrong codes leave 1; the third
// makes it 0 and changes the SIM state. That third one still answers "incorrect password", and
// only the next command meets the new state.
CommandInterpreter::Result CommandInterpreter::WrongCode(int& retries, const char* whenUsedUp) {
    if (--retries <= 0) {
        retries = 0;
        mSim = whenUsedUp;
    }
    return {{}, false, kIncorrectPassword};
}

// Modes 0 and 2 to 4 and 1 all store the name format last, so a refused selection changes neither
// operator nor format. SplitFields gives at least one field, so f[0] exists; when it is empty the
// command is refused.
CommandInterpreter::Result CommandInterpreter::Cops(const std::string& args) {
    std::vector<std::string> f;
    if (!SplitFields(args, f)) return {{}, false, kInvalidParameters};
    const int mode = SmallNumber(f[0], -1);
    // A format left out keeps the present one, which then also decides how the operator's name is
    // looked up.
    const int format = f.size() > 1 && !f[1].empty() ? SmallNumber(f[1], -1) : mCopsFormat;
    if (mode < 0 || mode > 4 || format < 0 || format > 2) return {{}, false, kInvalidParameters};
    // Mode 3 only sets the format, so it works without a ready SIM.
    if (mode != 3 && !SimReady()) return {{}, false, SimError()};
    switch (mode) {
    case 0:
        mCopsMode = 0;
        mCurrent = Home();
        break;
    case 2:
        mCopsMode = 2;
        mCurrent = nullptr;
        break;
    case 3: break;
    default: {  // 1 manual, 4 manual falling back to automatic
        if (f.size() < 3 || f[2].empty()) return {{}, false, kInvalidParameters};
        // Mode 4 is not stored itself: a found operator leaves mode 1, the fallback to the home
        // operator leaves mode 0, and +COPS? reports that.
        const Operator* wanted = FindOperator(format, f[2]);
        if (wanted) {
            mCopsMode = 1;
            mCurrent = wanted;
        } else if (mode == 4) {
            mCopsMode = 0;
            mCurrent = Home();
        } else {
            return {{}, false, kNoNetworkService};
        }
    }
    }
    mCopsFormat = format;
    return {};
}

CommandInterpreter::Result CommandInterpreter::OperatorList() const {
    std::string line = "+COPS: ";
    for (const auto& op : mP.operators) {
        // The address tells the current operator, as mCurrent points into this same list. It is
        // shown as 2; another one listed with 2 is shown as 1, so that no two appear as current.
        const int stat = &op == mCurrent ? 2 : (op.status == 2 ? 1 : op.status);
        line += "(" + std::to_string(stat) + ",\"" + op.longName + "\",\"" + op.shortName + "\",\"" + op.numeric +
                "\"" + (op.act >= 0 ? "," + std::to_string(op.act) : std::string()) + "),";
    }
    // Each operator ends with a comma, so this gives the empty field between the list and the
    // supported modes: "(2,...),,(0-4),(0-2)".
    line += ",(0-4),(0-2)";
    return {{line}};
}

// The first operator with this name decides, in any case of letters. One of status 3 gives null
// like an unknown name, and the search does not go on behind it.
const Operator* CommandInterpreter::FindOperator(int format, const std::string& name) const {
    for (const auto& op : mP.operators) {
        const std::string& field = format == 2 ? op.numeric : format == 1 ? op.shortName : op.longName;
        if (Upper(field) == Upper(name)) return op.status == 3 ? nullptr : &op;
    }
    return nullptr;
}

// With a home id set, only the operator of that number counts, whatever its status, and null means
// it is not listed. Without one, the first of status 2 is taken, else the first of status 1, else
// null.
const Operator* CommandInterpreter::Home() const {
    const Operator* fallback = nullptr;
    for (const auto& op : mP.operators) {
        if (!mP.home.empty() ? op.numeric == mP.home : op.status == 2) return &op;
        if (!fallback && op.status == 1) fallback = &op;
    }
    return mP.home.empty() ? fallback : nullptr;
}

std::string CommandInterpreter::OperatorName(const Operator& op) const {
    // The same choice of field as in FindOperator, so a name printed under a format is looked up
    // under that format.
    return mCopsFormat == 2 ? op.numeric : mCopsFormat == 1 ? op.shortName : op.longName;
}

}  // namespace modemsim
