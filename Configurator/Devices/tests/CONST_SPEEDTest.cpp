#include "CONST_SPEED.h"

#include <gtest/gtest.h>

TEST(CONST_SPEED, MaskToList) {
    struct Case {
        int32_t mask;
        const char* list;
    };
    const Case cases[] = {
        {0, ""},
        {1, "0;"},
        {132097, "0;10;17;"},
        {0x60001, "0;17;18;"},
        {0x1E0000, "17;18;19;20;"},
        {0x1E0411, "0;4;10;17;18;19;20;"},
        {static_cast<int32_t>(0x80000000u), "31;"},
        {-1, "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30;31;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(CONST_SPEED::ConvertToList(c.mask), QLatin1String(c.list));
        EXPECT_EQ(CONST_SPEED::ConvertFromList(QLatin1String(c.list)), c.mask) << "the list reads back";
    }
}

TEST(CONST_SPEED, ListToMask) {
    struct Case {
        const char* list;
        int32_t mask;
    };
    const Case cases[] = {
        {"", 0},
        {"17", 131072},
        {"0;10;17;", 132097},
        {"0;;17;", 1},  // an empty field ends the list
        {";17;", 0},
        {"3;3;", 8},           // a number listed twice counts once
        {"17;3;0;", 0x20009},  // any order
        {" 4;", 16},
        {"18abc;", 0x40000},  // the number at the start of the field
        {"x;", 1},            // no number reads as 0
        {"31;", static_cast<int32_t>(0x80000000u)},
        {"32;40;63;64;", 0},  // beyond the mask
        {"-1;2;", 4},
        {"99999999999999999999;1;", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(CONST_SPEED::ConvertFromList(QLatin1String(c.list)), c.mask);
    }
}
