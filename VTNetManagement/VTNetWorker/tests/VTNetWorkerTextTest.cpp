// The parameter table and the readable texts of the exported interface.
#include "VTNetWorker.h"
#include "VTRegistrationCore.h"

#include <gtest/gtest.h>

// The table has 12 entries, and the last valid id is 12 itself, not 11. Titles come as allocated
// text, as a reference without allocation and as UTF-16; the allocated ones are freed with vtFree.
TEST(VTNetWorkerTexts, ParameterTable) {
    EXPECT_EQ(getParamsCount(), 12);
    char* title = getParamTitle(4);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Authentication Password");
    vtFree(title);
    EXPECT_EQ(getParamTitleRef(12).value_or(""), "Connection Idle time");
    int length = -1;
    uint16_t* wide = getParamTitleUnicode(7, &length);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(length, 11);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(wide), length), "Dial Number");
    vtFree(wide);
    EXPECT_EQ(getParamType(6), 2);
    EXPECT_EQ(getParamType(11), 1);
    // 13 is the first id past the table. For ids outside it the titles are null or empty and the
    // type is 0.
    for (int id : {-1, 13, 25}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(getParamTitle(id), nullptr);
        EXPECT_FALSE(getParamTitleRef(id));
        EXPECT_EQ(getParamType(id), 0);
        // Set again so that the last check shows a failed call leaves the caller's length
        // untouched.
        length = -1;
        EXPECT_EQ(getParamTitleUnicode(id, &length), nullptr);
        EXPECT_EQ(length, -1);
    }
}

TEST(VTNetWorkerTexts, ReadableBytesAndFrequencies) {
    // A value moves to the next unit only above the limit, not at it: 1024 stays "1024B" and
    // 1048576 is still "1024.0KB", while 1536 / 1024 gives "1.5KB". Bytes have no decimals,
    // gigabytes have two.
    const std::pair<double, const char*> bytes[] = {
        {0, "0B"},          {1024, "1024B"},          {1536, "1.5KB"},        {1048576, "1024.0KB"},
        {1572864, "1.5MB"}, {1073741824, "1024.0MB"}, {1610612736, "1.50GB"},
    };
    for (const auto& [value, text] : bytes) {
        SCOPED_TRACE(text);
        EXPECT_EQ(copyReadableBytesString(value), text);
        // The values used here fit a float exactly, so the cast cannot change the text.
        char* plain = getStringBytes(float(value));
        EXPECT_STREQ(plain, text);
        vtFree(plain);
    }
    // Frequencies divide by 1000, not 1024, and again keep the smaller unit at the limit.
    const std::pair<double, const char*> hertz[] = {
        {1000, "1000Hz"}, {2500, "2.5KHz"}, {3.2e6, "3.2MHz"}, {2.4e9, "2.40GHz"}};
    for (const auto& [value, text] : hertz) EXPECT_EQ(copyReadableFrequencyString(value), text);
}

TEST(VTNetWorkerTexts, TimeIntervals) {
    // Fractions are cut, not rounded, and negative values count as 0. The days field appears only
    // above 24 hours: 86400 is still "24:00:00", while 90061 = 86400 + 3600 + 60 + 1 becomes
    // "01:01:01:01".
    const std::pair<double, const char*> cases[] = {
        {0, "00:00:00"},     {-5, "00:00:00"},       {59.9, "00:00:59"},       {3661, "01:01:01"},
        {86400, "24:00:00"}, {90061, "01:01:01:01"}, {1e12, "49710:06:15:15"},
    };
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(copyReadableTimeIntervalString(seconds), text);
    }
    char* shortText = getStringTimeInterval(90061);
    EXPECT_STREQ(shortText, "01:01:01:01");
    vtFree(shortText);
    char* cut = getStringTimeInterval(1e12);
    EXPECT_STREQ(cut, "49710:06:15:15") << "fits the 15-byte buffer with its terminator";
    vtFree(cut);
}
