#pragma once
// The port tag rules: an ordered table of (match, tag, rank) rows that probing runs over
// a port's system name and input driver name; the first row that matches tags the port.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class klPhone;

namespace PortTagRules {

enum class Field { Name, InputDriverName };

struct Rule {
    // Matches when `field` holds one of `anyOf` and the system name holds every one of
    // `alsoInName` and none of `unlessInName`, and is not `anyOf`'s first entry alone when
    // `notItAlone` is set (all tests ignore case).
    Field field;
    std::vector<const char*> anyOf;
    std::vector<const char*> alsoInName;
    std::vector<const char*> unlessInName;
    bool notItAlone = false;

    const char* tag;
    // The port type that ranks the port among the others (1 the modem ports of data
    // cards, 2 USB phones and adapters, 3 Bluetooth, 4 infrared, 5 control ports); 0 for
    // a port that is not usable.
    int32_t rank;
    bool usable = true;
    // The tag's two leading digits count the ports that match the row, from "01".
    bool numbered = false;
    // A port that the ignore list should have kept away: its matching is logged.
    bool unexpected = false;
    // The maker model that the tag calls for; none when empty.
    std::shared_ptr<klPhone> (*preferredPhone)() = nullptr;
};

const std::vector<Rule>& rules();

// True when `rule` matches a port of that system name and input driver name.
bool matches(const Rule& rule, const QString& name, const QString& inputDriverName);

// The first usable row that gives the tag, whose rank the tag's port takes; none for a
// tag that no usable row gives.
const Rule* ruleOfTag(const QString& tag);

}  // namespace PortTagRules
