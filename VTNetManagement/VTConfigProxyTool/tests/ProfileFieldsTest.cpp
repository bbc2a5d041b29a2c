// The fields' framing, their checks and the readers of the configurator's conventions.
#include "DialupConfiguration.h"
#include "ProfileFields.h"
#include "ScTestRoot.h"
#include "ToolFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>

#include <filesystem>

namespace proxytool {
namespace {

// The port the fields name, as a pseudo-terminal linked under a temporary system root.
class FieldsTest : public testing::Test {
  protected:
    void SetUp() override {
        // The fixture keeps the master side open for the whole test, since the slave path that the
        // link points to exists just as long. O_NOCTTY keeps the terminal from becoming the
        // controlling terminal of the test process.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        // The slave has to be granted and unlocked before anyone can open it, so both calls come
        // before the link is made.
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        std::filesystem::create_directories(root_.path() + "/dev");
        // The link is "cu." plus the BSDDeviceName of soundFields(), so a sound set names a port
        // that exists while "no-such-port" does not.
        ASSERT_EQ(symlink(ptsname(master_), (root_.path() + "/dev/cu.HUAWEIMobile-Modem").c_str()), 0);
        // Needed because the port here is a pseudo-terminal and not a serial device. TearDown
        // removes it so that later tests of the process do not inherit it.
        setenv("SKL_ALLOW_PTY_MODEM", "1", 1);
    }
    void TearDown() override {
        unsetenv("SKL_ALLOW_PTY_MODEM");
        close(master_);
    }
    ScTestRoot root_;
    int master_ = -1;
};

TEST_F(FieldsTest, FramedFieldsSplitAndJoinAgain) {
    const ProfileFields fields = soundFields();
    const std::string bytes = joinFields(fields);
    // The first blank belongs to the framing; the second one is part of the profile name, which
    // starts with "E220 ".
    EXPECT_EQ(bytes.substr(0, 6), " E220 ");
    // No sound value ends in a blank, so the blank before the last NUL is framing too. The length
    // 2 is given because the literal would otherwise end at its NUL.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(" \0", 2));
    std::string error;
    const auto split = splitFields(bytes, &error);
    ASSERT_TRUE(split) << error;
    EXPECT_EQ(*split, fields);
    EXPECT_FALSE(refusedField(*split));

    // Splitting looks at the framing alone: a set of empty values survives the round trip although
    // refusedField() would refuse its empty port name.
    ProfileFields empty{};
    const auto emptySplit = splitFields(joinFields(empty), &error);
    ASSERT_TRUE(emptySplit);
    EXPECT_EQ(*emptySplit, empty);

    // The search starts one byte before the final NUL and so finds the NUL that ends the field
    // before the last. Keeping that one cuts off exactly one whole field.
    std::string fewer = bytes.substr(0, bytes.rfind('\0', bytes.size() - 2) + 1);  // 22 fields
    EXPECT_FALSE(splitFields(fewer, &error));
    EXPECT_EQ(error, "expected 23 fields, got 22");
    EXPECT_FALSE(splitFields(bytes + "x", &error));
    EXPECT_FALSE(splitFields(bytes.substr(1), &error));  // the leading blank is missing
}

// Each case spoils one field of an otherwise sound set, so the field that refusedField() returns
// must be the spoiled one and cannot come from a neighbour.
TEST_F(FieldsTest, EachBadValueIsRefusedByItsField) {
    struct Case {
        Field field;
        std::string value;
    };
    // clang-format off
    const Case cases[] = {
        {BSDDeviceName, "../x"}, {BSDDeviceName, "no-such-port"}, {BSDDeviceName, ".."},
        {BSDDeviceName, "HUAWEIMobile-Modem\n"}, {BSDDeviceName, ""},
        {DialNumber, "*99#;reboot"}, {DialNumber, "__EMptY__String__"}, {DialNumber, "*99\r#"},
        {GroundInitSequence, "AT&F\rATZ[SKL]ATE0\\13"}, {GroundInitSequence, "AT&F\\13ATZ\\13"},
        {GroundInitSequence, "&F\\13"}, {GroundInitSequence, "AT&F\\13[SKL]"}, {ConnectInitSequence, "ATÄ"},
        {ConnectInitSequence, "AT+CGDCONT=1,\"IP\",\"inter\"net\"\\13"},
        {ConnectInitSequence, "AT+CGDCONT=1,\"IP\",\"a,b\"\\13"},
        {ConnectInitSequence, "AT+CGDCONT=1,\"IP\",\"x;+CFUN=0\"\\13"},
        {APNCommand, "write \"AT+CGDCONT=1,\\34IP\\34,\\34in\\34ter\\34\\13\""}, {APNCommand, "AT+CGDCONT=1"},
        {DNSAdresses, "10.0.0.1,"}, {DNSAdresses, "::1"}, {DNSAdresses, ""},
        {pinNr, "12a4"}, {pinNr, "123"}, {pinNr, "123456789"},
        {ProviderName, "4"}, {ProviderName, "4G"}, {homeProviderName, "0A"},
        {OperatorID, "2620a"}, {homeOperatorID, "-1"}, {imsinumber, "26201 "}, {imeinumber, "1234567890123456789"},
        {ReadSpeed, "54k"}, {DeviceNumber, "5000x"},
        {UserName, "user\nname"}, {Password, std::string("pass\0word", 9)}, {DeviceName, "E220\x7F"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh sound set for each case, so that no earlier bad value is still in it.
        ProfileFields fields = soundFields();
        fields[c.field] = c.value;
        EXPECT_EQ(refusedField(fields), std::optional<Field>(c.field)) << fieldName(c.field) << " " << c.value;
    }
}

// The counterpart with values at the edge of the rules: the placeholder passes as a user name but
// not as a dial number, and a PIN may be empty or have 8 digits, while 3 or 9 digits are refused
// above.
TEST_F(FieldsTest, SoundValuesOfEveryKindPass) {
    struct Case {
        Field field;
        std::string value;
    };
    // clang-format off
    const Case cases[] = {
        {UserName, "__EMptY__String__"}, {Password, "__EMptY__String__"}, {Password, "p'a\"s s\\"},
        {DialNumber, "*99***1#"}, {pinNr, ""}, {pinNr, "12345678"}, {imsinumber, ""}, {ReadSpeed, ""},
        {ProviderName, ""}, {homeProviderName, "C3A9"}, {DNSAdresses, "0.0.0.0,0.0.0.0"}, {GroundInitSequence, ""},
        {GroundInitSequence, "AT&F\r\n[SKL]ATZ\r\\13"},
        {ConnectInitSequence, "at&f\\13[SKL]AT+CGDCONT=1,\"IP\",\"\"\\13[SKL]AT+CGDCONT=1,\"IP\"\\13"},
        {APNCommand, "write \"AT+CGDCONT=1,\\34IP\\34,\\34internet\\34,\\340.0.0.0\\34,0,0\\13\""},
        {Protocol, "Analog (V.34 2+2)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ProfileFields fields = soundFields();
        fields[c.field] = c.value;
        EXPECT_FALSE(refusedField(fields)) << fieldName(c.field) << " " << c.value;
    }
}

TEST(ProfileConventions, InitCommandsDecodeTheModemScriptEscapes) {
    using Commands = std::vector<std::string>;
    EXPECT_EQ(initCommands(""), Commands());
    // \13 ends a command, [SKL] parts it from the next and \34 is a double quote. The \10 after
    // the last \13 adds neither a character nor a third command.
    EXPECT_EQ(initCommands("AT&F\\13[SKL]AT+CGDCONT=1,\\34IP\\34,\\34web\\34\\13\\10"),
              Commands({"AT&F", "AT+CGDCONT=1,\"IP\",\"web\""}));
    // \92 becomes a backslash and \94 a caret, while a caret that is written plainly stays as it
    // is.
    EXPECT_EQ(initCommands("AT\\92X^Y\\94Z"), Commands({"AT\\X^Y^Z"}));
    EXPECT_EQ(initCommands("AT\\1"), Commands({"AT\\1"}));  // no code: taken as it stands
    EXPECT_FALSE(initCommands("AT\\13X"));                  // a line end inside the command

    // The placeholder is cut off the end of a longer value as well, not just recognised as a whole
    // value.
    EXPECT_EQ(withoutPlaceholder("__EMptY__String__"), "");
    EXPECT_EQ(withoutPlaceholder("user__EMptY__String__"), "user");
    EXPECT_EQ(withoutPlaceholder("user"), "user");
    // Upper and lower case digits are mixed here on purpose: "4f" is read like "4F". An odd number
    // of digits, as in "4E6", gives no value.
    EXPECT_EQ(hexDecoded("4E6574204f6E65"), std::optional<std::string>("Net One"));
    EXPECT_EQ(hexDecoded(""), std::optional<std::string>(""));
    EXPECT_FALSE(hexDecoded("4E6"));
}

TEST_F(FieldsTest, TheChatFileSendsTheInitCommandsThenDials) {
    ProfileFields fields = soundFields();
    // After decoding, the second command is AT, a backslash, a double quote, a caret and x. The
    // chat file must put a backslash before each of these three special characters, or chat would
    // read ^x as a control character.
    fields[GroundInitSequence] = "AT&F\\13[SKL]AT\\92\"^x\\13";
    fields[DialNumber] = "*99***1#";
    // The first command follows an empty expect string and is sent at once; each later one waits
    // for the OK of the one before. The dial command comes last and CONNECT ends the script.
    EXPECT_EQ(chatScript(fields),
              "ABORT \"BUSY\"\nABORT \"NO CARRIER\"\nABORT \"NO DIALTONE\"\nABORT \"ERROR\"\nTIMEOUT 60\n"
              "\"\" \"AT&F\"\n"
              "OK \"AT\\\\\\\"\\^x\"\n"
              "OK \"AT&F\"\n"
              "OK \"AT+CGDCONT=1,\\\"IP\\\",\\\"internet.t-mobile\\\"\"\n"
              "OK \"AT+CGQREQ=1,3,4,3,7,10\"\n"
              "OK \"ATD*99***1#\"\n"
              "CONNECT \"\"\n");
    fields[GroundInitSequence].clear();
    fields[ConnectInitSequence].clear();
    // The 11 is the length of the "TIMEOUT 60" line with its line end. Without init commands the
    // dial command moves up to the empty expect string, as no OK would ever come.
    EXPECT_EQ(chatScript(fields).substr(chatScript(fields).find("TIMEOUT 60\n") + 11),
              "\"\" \"ATD*99***1#\"\nCONNECT \"\"\n");
}

}  // namespace
}  // namespace proxytool
