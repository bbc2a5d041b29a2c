/*
 * Checks how addCmd appends a modem command to an existing command line, where the end of that
 * line decides whether a semicolon goes in between.
 */
#include "itu_t_v250.h"

#include <gtest/gtest.h>

TEST(itu_t_v250, addCmdJoinsBySyntaxOfTheLineEnd) {
    struct Case {
        const char* line;
        const char* command;
        const char* joined;
    };
    // S7=120 needs a semicolon but S7=120X1 does not, and a line already ending in one gets no
    // second. An empty command still closes +CGDCONT with a semicolon.
    const Case cases[] = {
        {"", "+CGATT=0", "+CGATT=0"},
        {"", "", ""},
        {"ATE1X1", "", "ATE1X1"},
        {"E1X1", "+CGATT=0", "E1X1+CGATT=0"},
        {"S7=120X1", "+CGATT=0", "S7=120X1+CGATT=0"},
        {"AT&F&D2", "+CGATT=0", "AT&F&D2+CGATT=0"},
        {"E1X1+DS=3,0,2048,32;+IFC=2,2", "+CGATT=0", "E1X1+DS=3,0,2048,32;+IFC=2,2;+CGATT=0"},
        {"S7=120", "+CGATT=0", "S7=120;+CGATT=0"},
        {"+CHSN=4,2", "^SYSCFG=2,2,3FFFFFFF,1,2", "+CHSN=4,2;^SYSCFG=2,2,3FFFFFFF,1,2"},
        {"_OSSYS=1;", "+CGATT=0", "_OSSYS=1;+CGATT=0"},
        {"AT&F", "E1", "AT&F;E1"},
        {"+CGDCONT=1,\"IP\",\"apn\"", "", "+CGDCONT=1,\"IP\",\"apn\";"},
        {"ATV1E1", "", "ATV1E1"},
    };
    const itu_t_v250 v250;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " + " << c.command);
        EXPECT_EQ(v250.addCmd(QLatin1String(c.line), QLatin1String(c.command)), QLatin1String(c.joined));
    }
}
