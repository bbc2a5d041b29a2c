/*
 * Turns "key = value" text into a Personality. Load reads the file, and Parse goes through its
 * lines and hands each value to the setter found under its key in one table. Setters convert and
 * check the value before storing it; a later line replaces a single value but adds to a list such
 * as operators or replies. Faults are thrown as PersonalityError by the helpers and gain the line
 * number in Parse and the path in Load.
 */
#include "Personality.h"

#include "CommandLine.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

namespace modemsim {

namespace {

// Removing "\r" as well lets files with CRLF line ends be read.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// getline does not report an empty part after a final separator, so it is added by hand: "a|"
// gives "a" and "". An empty text gives no parts at all.
std::vector<std::string> Split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, separator)) parts.push_back(Trim(part));
    if (!s.empty() && s.back() == separator) parts.emplace_back();
    return parts;
}

// The whole text has to be the number: "10ms", "+5", an empty text and a value too large for int
// are refused.
int Number(const std::string& s, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || value < low || value > high)
        throw PersonalityError("not a number from " + std::to_string(low) + " to " + std::to_string(high) + ": \"" + s +
                               "\"");
    return value;
}

bool Switch(const std::string& s) {
    if (s == "on") return true;
    if (s == "off") return false;
    throw PersonalityError("expected on or off: \"" + s + "\"");
}

std::vector<std::string> Fields(const std::string& s) {
    std::vector<std::string> fields;
    if (!SplitFields(s, fields)) throw PersonalityError("unclosed quote: " + s);
    return fields;
}

// The text 00101,"Test Net","Test",2 gives status 2 and leaves act at -1; a fifth field would set
// act.
Operator ParseOperator(const std::string& s) {
    const auto f = Fields(s);
    if (f.size() < 4 || f.size() > 5)
        throw PersonalityError("operator needs numeric,\"long\",\"short\",status[,act]: " + s);
    Operator op{f[0], f[1], f[2], Number(f[3], 0, 3), f.size() == 5 ? Number(f[4], 0, 9) : -1};
    if (op.numeric.size() < 5 || op.numeric.size() > 6 ||
        op.numeric.find_first_not_of("0123456789") != std::string::npos)
        throw PersonalityError("operator id must be 5 or 6 digits: " + op.numeric);
    return op;
}

// Cuts at the first "->", so a pattern cannot contain one but the lines can. "+CSQ -> +CSQ: 20,99
// | OK" gives the pattern "+CSQ" and the lines "+CSQ: 20,99" and "OK". A trailing "|" is refused,
// since the last line is then empty.
ReplyRule ParseReply(const std::string& s) {
    const auto arrow = s.find("->");
    if (arrow == std::string::npos) throw PersonalityError("reply needs pattern -> lines: " + s);
    ReplyRule rule{Trim(s.substr(0, arrow)), Split(Trim(s.substr(arrow + 2)), '|')};
    if (rule.pattern.empty() || rule.lines.empty() || (rule.lines.back() != "OK" && rule.lines.back() != "ERROR"))
        throw PersonalityError("reply needs a pattern and OK or ERROR at the end: " + s);
    return rule;
}

// "5000/60000 RING" comes after 5 s and then every 60 s; "5000 RING" comes once.
Unsolicited ParseUnsolicited(const std::string& s) {
    const auto space = s.find(' ');
    if (space == std::string::npos) throw PersonalityError("unsolicited needs time and text: " + s);
    const auto times = Split(s.substr(0, space), '/');
    if (times.size() > 2) throw PersonalityError("unsolicited time is first[/every]: " + s);
    Unsolicited u;
    // The value arrives trimmed, so there is text before the space and times[0] exists.
    u.firstMs = Number(times[0], 0, 86400000);
    // Starts at 1 because 0 stands for "once" in everyMs.
    if (times.size() == 2) u.everyMs = Number(times[1], 1, 86400000);
    u.text = Trim(s.substr(space + 1));
    return u;
}

using Setter = std::function<void(Personality&, const std::string&)>;

// Built on first use and shared from then on. A new key needs only an entry here.
const std::map<std::string, Setter>& Setters() {
    static const std::map<std::string, Setter> setters = [] {
        std::map<std::string, Setter> m;
        // The helpers use m by reference just while the table is built; the setters they store
        // outlive that and hold copies of the field pointer and limits.
        auto text = [&m](const char* key, std::string Personality::*field) {
            m[key] = [field](Personality& p, const std::string& v) { p.*field = v; };
        };
        auto number = [&m](const char* key, int Personality::*field, int low, int high) {
            m[key] = [=](Personality& p, const std::string& v) { p.*field = Number(v, low, high); };
        };
        auto flag = [&m](const char* key, bool Personality::*field) {
            m[key] = [field](Personality& p, const std::string& v) { p.*field = Switch(v); };
        };
        flag("echo", &Personality::echo);
        flag("silent", &Personality::silent);
        flag("gps-fix", &Personality::gpsFix);
        number("delay", &Personality::delayMs, 0, 600000);
        number("chunk", &Personality::chunkBytes, 0, 65536);
        number("chunk-gap", &Personality::chunkGapMs, 0, 600000);
        number("pin-retries", &Personality::pinRetries, 0, 99);
        number("puk-retries", &Personality::pukRetries, 0, 99);
        number("cmee", &Personality::cmee, 0, 2);
        number("cops-mode", &Personality::copsMode, 0, 4);
        number("cops-format", &Personality::copsFormat, 0, 2);
        number("scan-delay", &Personality::scanDelayMs, 0, 600000);
        number("escape-guard", &Personality::escapeGuardMs, 0, 60000);
        const std::pair<const char*, std::string Personality::*> texts[] = {
            {"manufacturer", &Personality::manufacturer},
            {"model", &Personality::model},
            {"revision", &Personality::revision},
            {"imei", &Personality::imei},
            {"imsi", &Personality::imsi},
            {"pin", &Personality::pin},
            {"puk", &Personality::puk},
            {"csq", &Personality::csq},
            {"cind", &Personality::cind},
            {"cind-ranges", &Personality::cindRanges},
            {"creg", &Personality::creg},
            {"home", &Personality::home},
            {"connect", &Personality::connect}};
        for (const auto& [key, field] : texts) text(key, field);
        m["sim"] = [](Personality& p, const std::string& v) {
            if (v != "READY" && v != "SIM PIN" && v != "SIM PUK" && v != "NOT INSERTED")
                throw PersonalityError("sim is READY, SIM PIN, SIM PUK or NOT INSERTED: " + v);
            p.sim = v;
        };
        // Only the shape is checked, three numbers of up to six digits; the value is kept as text.
        m["gps"] = [](Personality& p, const std::string& v) {
            static const std::regex values(R"(\d{1,6},\d{1,6},\d{1,6})");
            if (!std::regex_match(v, values)) throw PersonalityError("gps is mode,interval,third: " + v);
            p.gps = v;
        };
        // Adds to the commands of earlier lines, whereas "ati" and "peer" replace theirs.
        m["echo-commands"] = [](Personality& p, const std::string& v) {
            for (auto& c : Split(v, ',')) p.echoCommands.push_back(c);
        };
        // "ati" fills entry 0 and "ati1" to "ati9" the entries of their number; the vector is
        // created with ten entries, so the index is in range.
        m["ati"] = [](Personality& p, const std::string& v) { p.ati[0] = Split(v, '|'); };
        for (int n = 1; n <= 9; ++n)
            m["ati" + std::to_string(n)] = [n](Personality& p, const std::string& v) { p.ati[n] = Split(v, '|'); };
        m["operator"] = [](Personality& p, const std::string& v) { p.operators.push_back(ParseOperator(v)); };
        m["reply"] = [](Personality& p, const std::string& v) { p.replies.push_back(ParseReply(v)); };
        m["unsolicited"] = [](Personality& p, const std::string& v) { p.unsolicited.push_back(ParseUnsolicited(v)); };
        // Words are split at blanks with no quoting, so one argument cannot contain a blank. An
        // empty value leaves no peer.
        m["peer"] = [](Personality& p, const std::string& v) {
            p.peer.clear();
            std::istringstream in(v);
            for (std::string word; in >> word;) p.peer.push_back(word);
        };
        return m;
    }();
    return setters;
}

}  // namespace

Personality Personality::Parse(const std::string& text) {
    Personality p;
    std::istringstream in(text);
    std::string line;
    // Skipped lines are counted too, so the number in a message matches the line in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        line = Trim(line);
        // "#" starts a comment only at the beginning of a line; later in a line it belongs to the
        // value.
        if (line.empty() || line[0] == '#') continue;
        try {
            // Only the first "=" separates: "reply = +COPS=? -> OK" has the key "reply" and the
            // value "+COPS=? -> OK".
            const auto equals = line.find('=');
            if (equals == std::string::npos) throw PersonalityError("expected key = value");
            const std::string key = Trim(line.substr(0, equals));
            const auto setter = Setters().find(key);
            if (setter == Setters().end()) throw PersonalityError("unknown key \"" + key + "\"");
            // The value may be empty: text keys store that, number and on/off keys refuse it.
            setter->second(p, Trim(line.substr(equals + 1)));
        } catch (const PersonalityError& e) {
            throw PersonalityError("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return p;
}

Personality Personality::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw PersonalityError("cannot read personality " + path);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return Parse(text.str());
    } catch (const PersonalityError& e) {
        throw PersonalityError(path + ": " + e.what());
    }
}

// Does not look whether the file exists; Load reports that. "generic" becomes generic.txt in the
// shipped directory, while "my.txt" and "./generic" are returned unchanged.
std::string Personality::Find(const std::string& nameOrPath) {
    if (nameOrPath.find('/') != std::string::npos || nameOrPath.ends_with(".txt")) return nameOrPath;
    return std::string(SKL_MODEMSIM_PERSONALITIES) + "/" + nameOrPath + ".txt";
}

}  // namespace modemsim
