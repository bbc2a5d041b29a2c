#include "PropertyList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using fnd::PlistValue;

namespace {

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
    for (const std::string& bytes : {value.toXml(), value.toBinary()}) {
        auto back = PlistValue::fromData(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, value);
        EXPECT_EQ(back->find("PPP")->find("Status")->intValue(), 8);
        EXPECT_EQ(back->find("Secret")->type(), PlistValue::Type::Data);
        EXPECT_EQ(back->find("Secret")->stringValue(), std::string("a\0b", 3));
        EXPECT_EQ(back->find("Negative")->intValue(), -7);
        EXPECT_DOUBLE_EQ(back->find("When")->dateValue(), 1000.0);
    }
}

TEST(PropertyList, CopiesAreDeep) {
    PlistValue original = sample();
    PlistValue copy = original;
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
    EXPECT_EQ(text.intValue(), 0);
    EXPECT_TRUE(text.arrayValue().empty());
    EXPECT_EQ(text.find("key"), nullptr);
    EXPECT_EQ(PlistValue().stringValue(), "");
}

TEST(PropertyList, RejectsMalformedData) {
    std::string error;
    EXPECT_FALSE(PlistValue::fromData("<plist><dict><key>a</key>", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(PlistValue::fromData(""));
}

TEST(PropertyList, XmlIsReadableByTheSystemConverter) {
    if (std::system("command -v plistutil >/dev/null 2>&1") != 0) GTEST_SKIP() << "plistutil not installed";
    auto folder = std::filesystem::temp_directory_path() / ("plist-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "in.plist") << sample().toXml();
    std::string cmd = "plistutil -i " + (folder / "in.plist").string() + " -o " + (folder / "out.bin").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto back = PlistValue::readFile((folder / "out.bin").string());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample());
    std::filesystem::remove_all(folder);
}
