/*
 * Checks how personality texts become Personality objects and how faults in them are reported.
 * Parse is given text directly, and its result is compared field by field or its PersonalityError
 * is caught. Find and Load are then run for the shipped names, a path and a file that does not
 * exist.
 */
#include "Personality.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using modemsim::Personality;
using modemsim::PersonalityError;

// Separators count only where a setting uses them: the comma stays in `Maker, Inc.` but divides
// `echo-commands`, and a bar divides the lines of `ati` and `reply`. Numbered keys fill the
// matching slot, so `ati3` lands in ati[3] and plain `ati` in ati[0].
TEST(Personality, ReadsEveryKindOfSetting) {
    const auto p = Personality::Parse(R"(# comment
echo = off
echo-commands = +CPIN=, +CLCK
delay = 40
chunk = 3
chunk-gap = 25
silent = off
manufacturer = Maker, Inc.
ati = line one|line two
ati3 = Model 3
sim = SIM PIN
pin = 4321
pin-retries = 2
cmee = 1
csq = 20,99
operator = 26201,"T-Mobile D","TMO D",2,2
operator = 26203,"E-Plus, Net","E-Plus",3
reply = ^SYSCFG? -> ^SYSCFG: 2,2|OK
reply = $NWRAT=* -> ERROR
unsolicited = 1500/3000 ^RSSI:17
unsolicited = 200 RING
peer = /bin/cat -u
)");
    EXPECT_FALSE(p.echo);
    EXPECT_EQ(p.echoCommands, (std::vector<std::string>{"+CPIN=", "+CLCK"}));
    EXPECT_EQ(p.delayMs, 40);
    EXPECT_EQ(p.chunkBytes, 3);
    EXPECT_EQ(p.chunkGapMs, 25);
    EXPECT_EQ(p.manufacturer, "Maker, Inc.");
    EXPECT_EQ(p.ati[0], (std::vector<std::string>{"line one", "line two"}));
    EXPECT_EQ(p.ati[3], (std::vector<std::string>{"Model 3"}));
    EXPECT_EQ(p.sim, "SIM PIN");
    EXPECT_EQ(p.pin, "4321");
    EXPECT_EQ(p.pinRetries, 2);
    EXPECT_EQ(p.cmee, 1);
    ASSERT_EQ(p.operators.size(), 2u);
    // The comma inside the quotes belongs to the name and does not start a new field.
    EXPECT_EQ(p.operators[1].longName, "E-Plus, Net");
    EXPECT_EQ(p.operators[1].status, 3);
    // The fifth field is optional, and -1 marks it as not given, which keeps it apart from a real
    // value of 0.
    EXPECT_EQ(p.operators[1].act, -1);
    EXPECT_EQ(p.operators[0].act, 2);
    ASSERT_EQ(p.replies.size(), 2u);
    EXPECT_EQ(p.replies[0].lines, (std::vector<std::string>{"^SYSCFG: 2,2", "OK"}));
    ASSERT_EQ(p.unsolicited.size(), 2u);
    EXPECT_EQ(p.unsolicited[0].firstMs, 1500);
    EXPECT_EQ(p.unsolicited[0].everyMs, 3000);
    // An `unsolicited` time without a slash has no repeat interval; 0 stands for a line that is
    // sent once.
    EXPECT_EQ(p.unsolicited[1].everyMs, 0);
    EXPECT_EQ(p.unsolicited[1].text, "RING");
    EXPECT_EQ(p.peer, (std::vector<std::string>{"/bin/cat", "-u"}));
}

TEST(Personality, FaultsNameTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"echo = maybe", "line 1: expected on or off"},
        {"\n\ncolour = blue", "line 3: unknown key \"colour\""},
        {"delay = -5", "line 1: not a number"},
        {"sim = LOCKED", "line 1: sim is READY"},
        {"operator = 2620,\"A\",\"B\",1", "line 1: operator id must be 5 or 6 digits"},
        {"operator = 26201,\"A,\"B\",1", "line 1: unclosed quote"},
        {"reply = +X -> FINE", "line 1: reply needs a pattern and OK or ERROR"},
        {"reply = +X ->", "line 1: reply needs a pattern and OK or ERROR"},
        {"unsolicited = soon RING", "line 1: not a number"},
        {"no equals sign", "line 1: expected key = value"},
    };
    for (const auto& [text, message] : cases) {
        try {
            Personality::Parse(text);
            // Reached when Parse did not throw; without it, an accepted fault would pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const PersonalityError& e) {
            // The message is searched for within what(), so more text may stand around it.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(Personality, EveryShippedPersonalityLoadsByName) {
    for (const char* name :
         {"generic", "huawei", "sierra", "novatel", "zte", "kessin-cind", "ostran", "pin-echo", "huawei-card",
          "huawei-unknown-network", "huawei-nosim", "novatel-o2", "roamcrest-roaming", "roamcrest-noservice"}) {
        const std::string path = Personality::Find(name);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_NO_THROW(Personality::Load(path)) << name;
    }
    // An argument that is already a path comes back unchanged, which lets --personality take a
    // name or a file.
    EXPECT_EQ(Personality::Find("./mine.txt"), "./mine.txt");
    EXPECT_THROW(Personality::Load("/nonexistent/x.txt"), PersonalityError);
}

}  // namespace
