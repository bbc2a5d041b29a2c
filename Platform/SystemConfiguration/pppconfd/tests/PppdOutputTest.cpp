/*
 * Feeds log lines, exit codes and hook events to the code that interprets pppd, and checks the
 * link state and statuses that result. One PppLinkState is carried through a sequence, so order
 * matters: what a line or event does depends on the phase reached before it. Both applyPppdLine
 * and applyHookEvent report whether the state changed, and neither leads a terminating link back
 * to running.
 */
#include "PppMessages.h"
#include "PppdExitCodes.h"
#include "PppdOutput.h"

#include <gtest/gtest.h>

// In each step, changes is the expected return value and phase the phase after the line. The two
// are independent: "Using interface ppp3" counts as a change because it records the name, though
// the phase stays the same.
TEST(PppdOutput, LinesMoveTheLinkThroughItsPhases) {
    struct Step {
        const char* line;
        bool changes;
        uint32_t phase;
    };
    const Step steps[] = {
        {"Serial connection established.", true, sc::PPP_ESTABLISH},
        {"Using interface ppp3", true, sc::PPP_ESTABLISH},
        {"Connect: ppp3 <--> /dev/ttyUSB0", false, sc::PPP_ESTABLISH},
        {"PAP authentication succeeded", true, sc::PPP_NETWORK},
        {"some unrelated chatter", false, sc::PPP_NETWORK},
        {"local  IP address 10.64.64.1", true, sc::PPP_RUNNING},
        {"remote IP address 10.64.64.2", true, sc::PPP_RUNNING},
        {"primary   DNS address 10.64.0.53", true, sc::PPP_RUNNING},
        {"secondary DNS address 10.64.0.54", true, sc::PPP_RUNNING},
        {"primary   DNS address 10.64.0.53", false, sc::PPP_RUNNING},
        {"remote IP address not-an-address", false, sc::PPP_RUNNING},
        {"Terminating on signal 15", true, sc::PPP_TERMINATE},
        {"PAP authentication succeeded", false, sc::PPP_TERMINATE},  // read late: the stop holds
        {"local  IP address 10.64.64.1", false, sc::PPP_TERMINATE},
    };
    sc::PppLinkState state;
    for (const auto& step : steps) {
        EXPECT_EQ(sc::applyPppdLine(step.line, state), step.changes) << step.line;
        EXPECT_EQ(state.phase, step.phase) << step.line;
    }
    EXPECT_EQ(state.interfaceName, "ppp3");
    EXPECT_EQ(state.localAddress, "10.64.64.1");
    EXPECT_EQ(state.remoteAddress, "10.64.64.2");
    // Servers stand in the order they were reported, and the repeated primary address is not added
    // a second time.
    EXPECT_EQ(state.dns, (std::vector<std::string>{"10.64.0.53", "10.64.0.54"}));
}

// Codes 2, 4 and 7, where pppd could not start its work, give -1. The other ends give 0, a failed
// authentication included. 99 exercises the fallback for codes without a text of their own.
TEST(PppdExitCodes, EndsMapToConnectionStatuses) {
    struct Case {
        int code;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "the link was ended normally"},          {2, -1, "error in the options"},
        {4, -1, "no PPP support in the kernel"},        {5, 0, "ended by a signal"},
        {7, -1, "the serial port could not be opened"}, {12, 0, "idle time limit reached"},
        {13, 0, "connect time limit reached"},          {16, 0, "the modem hung up"},
        {19, 0, "authentication to the peer failed"},   {99, 0, "unknown exit code"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sc::connectionStatusForExit(c.code), c.status) << c.code;
        EXPECT_STREQ(sc::pppdExitText(c.code), c.text) << c.code;
    }
}

TEST(PppdOutput, ScriptEventsBringTheLinkUpAndDown) {
    fnd::PlistValue up = fnd::PlistValue::dictionary();
    up.set("Event", "up");
    up.set("Interface", "ppp1");
    up.set("Local", "10.1.1.1");
    up.set("Remote", "10.1.1.2");
    // The entry that does not parse is dropped by itself; the valid address beside it is still
    // taken.
    up.set("DNS", fnd::PlistValue::stringArray({"10.1.0.53", "not an address"}));
    sc::PppLinkState state;
    EXPECT_TRUE(sc::applyHookEvent(up, state));
    EXPECT_EQ(state.phase, sc::PPP_RUNNING);
    EXPECT_EQ(state.interfaceName, "ppp1");
    EXPECT_EQ(state.remoteAddress, "10.1.1.2");
    EXPECT_EQ(state.dns, std::vector<std::string>{"10.1.0.53"});
    EXPECT_FALSE(sc::applyHookEvent(up, state));  // nothing new

    fnd::PlistValue odd = up;
    // An interface name with a slash in it is not stored. What the call returns for such an event
    // is deliberately not checked.
    odd.set("Interface", "../ppp1");
    sc::PppLinkState fresh;
    sc::applyHookEvent(odd, fresh);
    EXPECT_EQ(fresh.interfaceName, "");

    // A down event needs no interface or addresses, just the Event key.
    fnd::PlistValue down = fnd::PlistValue::dictionary();
    down.set("Event", "down");
    EXPECT_TRUE(sc::applyHookEvent(down, state));
    EXPECT_EQ(state.phase, sc::PPP_TERMINATE);
    // A hook may report late. Once the link is terminating, an up event is ignored, or the stop
    // would be undone.
    EXPECT_FALSE(sc::applyHookEvent(up, state)) << "an ip-up that comes after the stop";
    EXPECT_EQ(state.phase, sc::PPP_TERMINATE);
    // An event without an Event key leaves the state alone and reports no change.
    EXPECT_FALSE(sc::applyHookEvent(fnd::PlistValue::dictionary(), state));
}
