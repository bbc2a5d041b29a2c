/*
 * Tests of PlistValue: values are built in memory, written as XML or binary, read back with
 * fromData or readFile, and compared. One sample tree, holding a nested dictionary, a list, data,
 * a boolean, a real, a negative integer and a date, feeds the round trips. The later cases pin the
 * edges: malformed input, a file over the size limit, text that cannot be written, and reals and
 * dates out of range. The cases share nothing but that builder, and those that use the disk work
 * in a temporary folder named after the process id.
 */
#include "PropertyList.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using fnd::PlistValue;

namespace {

// Builds a fresh tree on each call, so a test may change its own freely. The explicit length 3
// keeps the NUL inside Secret; built from the plain literal, the string would end after "a".
PlistValue sample() {
    PlistValue inner = PlistValue::dictionary();
    inner.set("Status", 8);
    inner.set("Name", "ppp0");
    PlistValue root = PlistValue::dictionary();
    root.set("PPP", inner);
    root.set("List", PlistValue::stringArray({"10.0.0.1", "10.0.0.2"}));
    root.set("Secret", PlistValue::data(std::string("a\0b", 3)));
    root.set("On", true);
    root.set("Ratio", 2.5);
    root.set("Negative", -7);
    root.set("When", PlistValue::date(1000.0));
    return root;
}

}  // namespace

TEST(PropertyList, RoundTripsThroughXmlAndBinary) {
    const PlistValue value = sample();
    // fromData gets no hint of the format, so the same call has to recognise both encodings.
    for (const std::string& bytes : {value.toXml(), value.toBinary()}) {
        auto back = PlistValue::fromData(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, value);
        EXPECT_EQ(back->find("PPP")->find("Status")->intValue(), 8);
        // The type is checked apart from the bytes, because stringValue reads data as well as
        // text.
        EXPECT_EQ(back->find("Secret")->type(), PlistValue::Type::Data);
        EXPECT_EQ(back->find("Secret")->stringValue(), std::string("a\0b", 3));
        EXPECT_EQ(back->find("Negative")->intValue(), -7);
        EXPECT_DOUBLE_EQ(back->find("When")->dateValue(), 1000.0);
    }
}

TEST(PropertyList, DictionariesKeepTheOrderTheirKeysWereSetIn) {
    PlistValue value = sample();
    value.set("PPP", "replaced");  // keeps its place
    value.remove("List");
    value.set("List", "again");  // goes last
    // PPP is overwritten and keeps the first place. List stood second in sample(), but removing it
    // and setting it again moves it behind When.
    const std::vector<std::string> order = {"PPP", "Secret", "On", "Ratio", "Negative", "When", "List"};
    for (const std::string& bytes : {value.toXml(), value.toBinary()}) {
        auto back = PlistValue::fromData(bytes);
        ASSERT_TRUE(back);
        std::vector<std::string> keys;
        for (const auto& [key, item] : back->dictValue()) keys.push_back(key);
        EXPECT_EQ(keys, order);
    }
    const std::string xml = value.toXml();
    EXPECT_LT(xml.find("<key>Ratio</key>"), xml.find("<key>Negative</key>"));
    // Order is no part of equality.
    PlistValue reversed = PlistValue::dictionary();
    // Inserts the same entries from last to first, so the two dictionaries differ in order alone.
    for (auto it = order.rbegin(); it != order.rend(); ++it) reversed.set(*it, *value.find(*it));
    EXPECT_EQ(reversed, value);
}

TEST(PropertyList, CopiesAreDeep) {
    PlistValue original = sample();
    PlistValue copy = original;
    // Both changes go through children of the copy: a child shared with the original would show
    // the 0 or the third list entry there too.
    copy.find("PPP")->set("Status", 0);
    copy.find("List")->arrayRef().push_back("x");
    EXPECT_EQ(original.find("PPP")->find("Status")->intValue(), 8);
    EXPECT_EQ(original.find("List")->arrayValue().size(), 2u);
    EXPECT_FALSE(copy == original);
}

TEST(PropertyList, NumbersCompareByValueAndReadersAreNeutral) {
    EXPECT_EQ(PlistValue(1), PlistValue(1.0));
    EXPECT_FALSE(PlistValue("1") == PlistValue(1));
    PlistValue text("abc");
    // A reader asked for a kind the value does not hold gives a neutral result instead of failing.
    // For find that is a null pointer, so a chained lookup needs a check first.
    EXPECT_EQ(text.intValue(), 0);
    EXPECT_TRUE(text.arrayValue().empty());
    EXPECT_EQ(text.find("key"), nullptr);
    EXPECT_EQ(PlistValue().stringValue(), "");
}

TEST(PropertyList, RejectsMalformedData) {
    std::string error;
    // The dictionary and the plist element are never closed. The error argument is optional, as
    // the empty input below shows.
    EXPECT_FALSE(PlistValue::fromData("<plist><dict><key>a</key>", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(PlistValue::fromData(""));
}

TEST(PropertyList, XmlIsReadableByTheSystemConverter) {
    // Without plistutil on the PATH this case fails; it is not skipped.
    ASSERT_EQ(std::system("command -v plistutil >/dev/null 2>&1"), 0) << "plistutil not installed";
    auto folder = std::filesystem::temp_directory_path() / ("plist-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "in.plist") << sample().toXml();
    // plistutil converts between the XML and binary forms, so the file read back was encoded by
    // the tool and not by toBinary.
    std::string cmd = "plistutil -i " + (folder / "in.plist").string() + " -o " + (folder / "out.bin").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto back = PlistValue::readFile((folder / "out.bin").string());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample());
    std::filesystem::remove_all(folder);
}

TEST(PropertyList, AFileFarTooLargeIsRefusedUnread) {
    const auto folder = std::filesystem::temp_directory_path() / ("plist-large-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "UpdateSchedule.plist").string();
    // A valid property list, padded past the bound.
    std::ofstream(path) << sample().toXml();
    // One byte over the limit: 16 * 1024 * 1024 + 1 = 16777217.
    std::filesystem::resize_file(path, 16 * 1024 * 1024 + 1);
    std::string error;
    // Cleared first, so that EFBIG below can only come from this readFile.
    errno = 0;
    EXPECT_FALSE(PlistValue::readFile(path, &error));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(error, "refused " + path + ": larger than 16 MiB");
    // Cutting the file back to the length of its XML removes the padding, which shows that size
    // alone caused the refusal.
    std::filesystem::resize_file(path, sample().toXml().size());
    EXPECT_EQ(PlistValue::readFile(path), sample()) << "within the bound it is read";
    std::filesystem::remove_all(folder);
}

TEST(PropertyList, StringsThatAreNoTextAreRefusedOnWrite) {
    // Each of these values can be built in memory; the refusal comes only when it is written.
    const struct {
        const char* name;
        PlistValue value;
    } cases[] = {
        {"NUL in a string", PlistValue(std::string("user\0name", 9))},
        {"NUL in a key",
         [] {
             PlistValue d = PlistValue::dictionary();
             d.set(std::string("a\0b", 3), 1);
             return d;
         }()},
        {"Latin-1 in a string", PlistValue::stringArray({"ok", "caf\xe9"})},
        {"surrogate in a key",
         [] {
             PlistValue d = PlistValue::dictionary();
             d.set("\xed\xa0\x80", 1);
             return d;
         }()},
        {"nested too deep",
         [] {
             PlistValue v = PlistValue::array();
             // Each pass wraps the value so far in a new array, so 100 passes leave 101 arrays one
             // inside the other.
             for (int i = 0; i < 100; ++i) v = PlistValue(PlistValue::Array{v});
             return v;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(c.value.toXml(&error), "");
        EXPECT_FALSE(error.empty());
        // Emptied again so that toBinary has to report its own failure and cannot pass on the
        // message left by toXml.
        error.clear();
        EXPECT_EQ(c.value.toBinary(&error), "");
        EXPECT_FALSE(error.empty());
    }
    // Data may hold any bytes, and text any character.
    PlistValue fine = PlistValue::dictionary();
    fine.set("Secret", PlistValue::data(std::string("\0\xff", 2)));
    // Characters of two, three and four UTF-8 bytes, separated by spaces.
    fine.set("Name", "\xc3\xbc \xe2\x9c\x93 \xf0\x9d\x84\x9e");
    for (const std::string& bytes : {fine.toXml(), fine.toBinary()}) {
        auto back = PlistValue::fromData(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, fine);
    }
}

TEST(PropertyList, RealsBeyondTheIntegersReadAsTheNearestLimit) {
    // Fractions are cut toward zero, so -2.9 gives -2. INT64_MAX is 2^63 - 1, hence 2^63 - 1024 is
    // INT64_MAX - 1023 and still fits, while 2^63 itself is one too many and reads as the limit.
    // NaN reads as 0.
    const struct {
        double real;
        int64_t integer;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {std::ldexp(1.0, 63) - 1024, INT64_MAX - 1023},  // the last double below 2^63
        {std::ldexp(1.0, 63), INT64_MAX},
        {1e300, INT64_MAX},
        {HUGE_VAL, INT64_MAX},
        {-std::ldexp(1.0, 63), INT64_MIN},
        {-1e300, INT64_MIN},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlistValue(c.real).intValue(), c.integer) << c.real;
        auto back = PlistValue::fromData(PlistValue(c.real).toBinary());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->intValue(), c.integer) << c.real;
    }
}

TEST(PropertyList, DatesBeyondWhatLibplistHoldsAreWrittenAsTheNearest) {
    // Seconds are held to the range of a signed 32-bit integer, and NaN becomes 0. Binary keeps
    // the fraction while XML drops it toward zero: -150000000.25 comes back as -150000000, where
    // rounding down would give -150000001.
    const struct {
        double seconds;
        double binary;  // as read back
        double xml;
    } cases[] = {
        {1e12, 2147483647, 2147483647},
        {2147483647.5, 2147483647.5, 2147483647},
        {-1e12, -2147483648, -2147483648},
        {-1e300, -2147483648, -2147483648},
        {std::nan(""), 0, 0},
        {-150000000.25, -150000000.25, -150000000},  // before 2001
        {86400.75, 86400.75, 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto binary = PlistValue::fromData(PlistValue::date(c.seconds).toBinary());
        auto xml = PlistValue::fromData(PlistValue::date(c.seconds).toXml());
        ASSERT_TRUE(binary && xml);
        EXPECT_NEAR(binary->dateValue(), c.binary, 1e-6);
        EXPECT_EQ(xml->dateValue(), c.xml);
    }
}
