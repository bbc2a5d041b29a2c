/*
 * Checks the small helpers for text copies, wide and UTF-16 conversion, hashing and reading from a
 * descriptor. The copying helpers hand out memory that the caller returns with vtFree, and the
 * tests follow that rule. Null, empty, cut and non-text inputs are covered next to the normal
 * ones.
 */
#include "VTRegistrationCore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

TEST(VTRegistrationCore, TextCopiesAreNulTerminatedAndFreedWithVtFree) {
    char* a = getUTF8Str(std::string("Modem ä"));
    EXPECT_STREQ(a, "Modem ä");
    vtFree(a);
    // A number is not turned into text: the result is null.
    EXPECT_EQ(getUTF8Str(fnd::PlistValue(3)), nullptr);
    char* b = copyStr("abc");
    EXPECT_STREQ(b, "abc");
    vtFree(b);
    EXPECT_EQ(copyStr(nullptr), nullptr);
    EXPECT_EQ(vtMalloc(0), nullptr);
    vtFree(nullptr);
    EXPECT_EQ(getStdStr(getCFStrFromBytes("x1")), "x1");
    EXPECT_TRUE(getCFStrFromBytes(nullptr).isNull());
    fnd::PlistValue data = getCFDataFromCFStr(fnd::PlistValue("secret"));
    EXPECT_EQ(data.type(), fnd::PlistValue::Type::Data);
    EXPECT_EQ(data.stringValue(), "secret");
}

TEST(VTRegistrationCore, WideTextsAndUtf16) {
    wchar_t* w = getStrWChars("a\xC3\xA4\xF0\x9F\x93\xB6");  // a, a-umlaut, U+1F4F6
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::wcslen(w), 3u);
    EXPECT_EQ(uint32_t(w[2]), 0x1F4F6u);
    size_t length = 0;
    // The last character lies above 0xFFFF and takes two units: 0x1F4F6 - 0x10000 = 0xF4F6, whose
    // upper bits 0x3D give 0xD83D and lower ten bits 0xF6 give 0xDCF6. The length 4 leaves out the
    // closing zero at u[4].
    uint16_t* u = wcs_to_unichar(w, &length);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(u[1], 0xE4);
    EXPECT_EQ(u[2], 0xD83D);
    EXPECT_EQ(u[3], 0xDCF6);
    EXPECT_EQ(u[4], 0);
    vtFree(u);
    vtFree(w);
    EXPECT_EQ(getStrWChars("\xC3"), nullptr);  // cut sequence
}

TEST(VTRegistrationCore, HashIsStable) {
    struct Case {
        const char* text;
        uint32_t hash;
    };
    // Fixed results, so that a changed algorithm fails here even if it agrees with itself. No
    // bytes give 2166136261, not 0.
    const Case cases[] = {{"", 2166136261u}, {"a", 0xE40C292Cu}, {"foobar", 0xBF9CF968u}};
    for (const auto& c : cases) EXPECT_EQ(vt_hash(c.text, std::strlen(c.text)), c.hash) << c.text;
}

TEST(VTRegistrationCore, ReadNBuffReadsAllOrWhatIsLeft) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "abcdef", 6), 6);
    // With the writing end closed, the second read meets the end of the data and returns 2 instead
    // of waiting for four bytes.
    close(fds[1]);
    char buffer[8] = {};
    EXPECT_EQ(readNBuff(fds[0], buffer, 4), 4);
    EXPECT_EQ(readNBuff(fds[0], buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(readNBuff(fds[0], buffer, 4), 0);
    close(fds[0]);
    EXPECT_EQ(readNBuff(fds[0], buffer, 4), -1);
}
