/*
 * Checks the two text helpers for AT command lines, SplitCommandLine and MatchesPattern, with
 * tables of inputs and expected results.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

using modemsim::MatchesPattern;
using modemsim::SplitCommandLine;
using Commands = std::vector<std::string>;

// The body comes without its AT prefix. Basic commands need no separator, while extended ones run
// to a semicolon or to a `+` outside quotes: `*EBSE=4+COPS=3,2` gives two commands, but "a+b"
// stays whole. A dial command keeps its stars as part of the number.
TEST(CommandLine, SplitsBasicExtendedAndDialCommands) {
    const std::vector<std::pair<std::string, Commands>> cases = {
        {"", {}},
        {"E0V1", {"E0", "V1"}},
        {"I3+CGSN", {"I3", "+CGSN"}},
        {"+CGMR;+CGMI;+CGMM", {"+CGMR", "+CGMI", "+CGMM"}},
        {"+COPS=3,2;+cops?", {"+COPS=3,2", "+cops?"}},
        {"_OSBM?;+COPS=3,2;+cops=0;+cops?", {"_OSBM?", "+COPS=3,2", "+cops=0", "+cops?"}},
        {"+COPS=1,0,\"o2 - de; x\";+cops?", {"+COPS=1,0,\"o2 - de; x\"", "+cops?"}},
        {"&FE0S0=0S7?", {"&F", "E0", "S0=0", "S7?"}},
        {"D*99***1#", {"D*99***1#"}},
        {"Z D*99#", {"Z", "D*99#"}},
        {"^SYSCFG=2,2,3FFFFFFF,1,2", {"^SYSCFG=2,2,3FFFFFFF,1,2"}},
        {"!SELRAT?;$NWRAT=1,2", {"!SELRAT?", "$NWRAT=1,2"}},
        {"*EBSE=4+COPS=3,2;+COPS?", {"*EBSE=4", "+COPS=3,2", "+COPS?"}},
        {"*EBSE=4;+CIND?", {"*EBSE=4", "+CIND?"}},
        {"*ESLN=1,\"a+b\"+CREG?", {"*ESLN=1,\"a+b\"", "+CREG?"}},
    };
    for (const auto& [body, expected] : cases) EXPECT_EQ(SplitCommandLine(body), expected) << body;
}

// A star stands for zero or more characters, so `+CGDCONT*` matches the bare `+CGDCONT`. The
// pattern must cover the whole text: `+CSQ` does not match `+CSQ=?`, and `a*b*c` needs the final
// c.
TEST(CommandLine, PatternsMatchWithWildcardsIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"^SYSCFG=*", "^syscfg=2,2,3FFFFFFF,1,2", true},
        {"^SYSCFG=*", "^SYSCFG?", false},
        {"+CGDCONT*", "+CGDCONT=1,\"IP\",\"internet\"", true},
        {"+CGDCONT*", "+CGDCONT", true},
        {"*EBSE*", "*EBSE=4", true},
        {"+CSQ", "+CSQ=?", false},
        {"a*b*c", "aXXbYYbc", true},
        {"a*b*c", "aXXbYYb", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesPattern(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
}

}  // namespace
