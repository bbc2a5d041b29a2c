// The profile sender against a stand-in for the main application's control object (python3-dbusmock)
// on a private session bus: the values it hands over, its exit codes and what it logs. The
// signature of addProfileName is the one the main application takes.
#include "PrivateSessionBus.h"
#include "VTSKLControlInterface.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

const char* const kName = kVTSKLControlServiceName;
const char* const kPath = kVTSKLControlObjectPath;
const char* const kInterface = kVTSKLTslmComunicationProtokol;

// The configurator's 23 fields, framed by its blanks.
const QStringList kFields = {" SKL<hex>4D7920<hexEnd>Profile",
                             "566F6461666F6E65",
                             "HUAWEIMobile-Modem",
                             "GPRS",
                             "__EMptY__String__",
                             "s3cr3t__EMptY__String__",
                             "10.0.0.1,10.0.0.2",
                             "*99#__EMptY__String__",
                             "460800",
                             "115200",
                             "Huawei E220",
                             "AT&F[SKL]ATZ",
                             "AT+CGDCONT=1,\"IP\",\"web\"",
                             "12",
                             "",
                             "26202",
                             "TRUE",
                             "566F6461666F6E652044",
                             "26202",
                             "0123",
                             "true",
                             "262021234567890",
                             "351234567890123 "};

// What kFields must turn into. The hexadecimal part of the name decodes in place: 4D7920 is "My ",
// giving "SKLMy Profile". The placeholder goes from the user name and the password only, so the
// dial number in field 8 keeps it. Number fields arrive as uint. Field 17, "TRUE", becomes true,
// while field 21, "true" in small letters, becomes false.
const QVariantList kSent = {"SKLMy Profile",
                            "Vodafone",
                            "HUAWEIMobile-Modem",
                            "GPRS",
                            "",
                            "s3cr3t",
                            "10.0.0.1,10.0.0.2",
                            "*99#__EMptY__String__",
                            460800u,
                            115200u,
                            "Huawei E220",
                            "AT&F[SKL]ATZ",
                            "AT+CGDCONT=1,\"IP\",\"web\"",
                            12u,
                            "",
                            26202u,
                            true,
                            "Vodafone D",
                            26202u,
                            "0123",
                            false,
                            "262021234567890",
                            "351234567890123"};

// Googletest builds a new fixture for each test, so every test has its own bus, with no
// application on it until startApplication is called.
class ProfileSender : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(bus_.start()); }

    // The main application's stand-in, answering `answer` to both methods.
    void startApplication(const char* answer = "True") {
        // A failed ASSERT leaves only this helper, not the test that called it, which is why the
        // tests wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(bus_.startMock({kName, kPath, kInterface}, kName));
        for (const auto& [method, signature] :
             {std::pair{"addProfileName", kVTSKLAddProfileNameSignature}, std::pair{"sendLastErrorCode", "us"}}) {
            // The last argument is Python code that the mock runs on each call; what it assigns to
            // ret is sent back as the boolean reply "b". With the answer "False" the call itself
            // still succeeds.
            const QDBusMessage added = mock("AddMethod", {QString(kInterface), QString(method), QString(signature),
                                                          QStringLiteral("b"), QStringLiteral("ret = ") + answer});
            ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
        }
    }

    QDBusMessage mock(const QString& method, const QVariantList& args) {
        return bus_.mockCall(kName, kPath, method, args);
    }
    // No result becomes an empty list, so a test that expects one call fails at its size check
    // before it indexes the list.
    QList<QVariantList> calls(const QString& method) {
        return bus_.callsOf(kName, kPath, method).value_or(QList<QVariantList>{});
    }

    // Runs the real program against the private bus, whose address comes with the environment.
    // Returns its exit code, or -1000 when it has not ended after 30 seconds, a value no exit
    // status from 0 to 255 can equal. The log is replaced only when the run has finished.
    int send(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess sender;
        sender.setProcessEnvironment(bus_.environment());
        sender.start(SKL_PROFILE_SENDER, arguments);
        sender.write(input);
        // Ends standard input once the buffered bytes are written. With "-" the program reads
        // until end of file, so without this it would wait until the time limit.
        sender.closeWriteChannel();
        if (!sender.waitForFinished(30000)) return -1000;
        log_ = sender.readAllStandardError();
        return sender.exitCode();
    }

    PrivateSessionBus bus_;
    QByteArray log_;
};

TEST_F(ProfileSender, TheArgumentsAndStandardInputHandOverTheSame23Values) {
    ASSERT_NO_FATAL_FAILURE(startApplication());
    QByteArray input;
    // Each field gets its own NUL, the last one too, and an empty field is a lone NUL. The framing
    // blanks stay in, so the expected values require them to be dropped on this route as well.
    for (const QString& field : kFields) input += field.toUtf8() + '\0';
    struct Case {
        const char* name;
        QStringList arguments;
        QByteArray input;
    } cases[] = {{"arguments", QStringList{"sendProfile"} + kFields, {}},
                 {"standard input", {"sendProfile", "-"}, input}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one mock, so its record is emptied first; otherwise the second case
        // would find two calls instead of one.
        ASSERT_EQ(mock("ClearCalls", {}).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(send(c.arguments, c.input), 0) << log_.toStdString();
        const QList<QVariantList> sent = calls("addProfileName");
        ASSERT_EQ(sent.size(), 1);
        ASSERT_EQ(sent[0].size(), kSent.size());
        for (int i = 0; i < kSent.size(); ++i) EXPECT_EQ(sent[0][i], kSent[i]) << "field " << i + 1;
        EXPECT_TRUE(log_.contains("ProviderName <566F6461666F6E65>")) << log_.toStdString();
        EXPECT_TRUE(log_.contains("dialNumber <*99#__EMptY__String__>"));
        EXPECT_TRUE(log_.contains("MODEMNAME <Huawei E220>"));
        EXPECT_TRUE(log_.contains("Connected with server"));
        EXPECT_FALSE(log_.contains("s3cr3t")) << "no secret in the log";
        // This is the PIN of field 20. The same digits end field 23, 351234567890123, so the check
        // also fails if that number is logged.
        EXPECT_FALSE(log_.contains("0123"));
    }
}

// The program returns -1, of which the system keeps the low eight bits, hence 255. With 22 fields
// argc is 24, one below the 25 it needs; with the command alone it is 2, below the minimum of 3.
// Command names are compared with their letter case.
TEST_F(ProfileSender, TooFewFieldsAndUnknownCommandsAreRefusedWith255) {
    ASSERT_NO_FATAL_FAILURE(startApplication());
    QByteArray input;
    for (const QString& field : kFields.mid(0, 22)) input += field.toUtf8() + '\0';
    struct Case {
        const char* name;
        QStringList arguments;
        QByteArray input;
        const char* logged;
    } cases[] = {
        {"22 fields",
         QStringList{"sendProfile"} + kFields.mid(0, 22),
         {},
         "Not ennough parameter for sendProfile call!"},
        {"22 fields on standard input", {"sendProfile", "-"}, input, "Not ennough parameter for sendProfile call!"},
        {"no command", {"sendProfile"}, {}, "Error: Not enough parameters min 2!"},
        {"another letter case", QStringList{"SendProfile"} + kFields, {}, "Ungultiger Aufruf."},
        {"a provider that is not hexadecimal",
         QStringList{"sendProfile"} + kFields.mid(0, 1) + QStringList{"Vodafone"} + kFields.mid(2),
         {},
         "Not a hexadecimal text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(c.arguments, c.input), 255);
        EXPECT_TRUE(log_.contains(c.logged)) << log_.toStdString();
    }
    // One check after the loop covers all cases, as the record is not cleared between them: none
    // of these inputs may get as far as the bus call.
    EXPECT_TRUE(calls("addProfileName").isEmpty());
}

TEST_F(ProfileSender, AnErrorReachesTheApplicationWithItsCodeAndText) {
    ASSERT_NO_FATAL_FAILURE(startApplication());
    EXPECT_EQ(send({"sendError", "5", "No SIM card"}), 0) << log_.toStdString();
    const QList<QVariantList> sent = calls("sendLastErrorCode");
    ASSERT_EQ(sent.size(), 1);
    // The code given as the text "5" must arrive as an unsigned number, in line with the "us"
    // signature registered for this method.
    EXPECT_EQ(sent[0], (QVariantList{5u, QStringLiteral("No SIM card")}));
    EXPECT_TRUE(log_.contains("sendError: 5 withDescription: No SIM card"));
}

// Exit code 1 has two causes, and the order of the steps separates them. The first two runs find
// the bus but no registered service. Only then does the mock start, answering False.
TEST_F(ProfileSender, WithoutTheApplicationOrOnItsNoItEndsWithOne) {
    EXPECT_EQ(send(QStringList{"sendProfile"} + kFields), 1);
    EXPECT_TRUE(log_.contains("couldn't connect with server")) << log_.toStdString();
    EXPECT_EQ(send({"sendError", "5", "No SIM card"}), 1);

    ASSERT_NO_FATAL_FAILURE(startApplication("False"));
    EXPECT_EQ(send(QStringList{"sendProfile"} + kFields), 1);
    // Shows that this 1 came from the application's answer: the call was delivered, unlike in the
    // runs before the mock started.
    EXPECT_EQ(calls("addProfileName").size(), 1);
}

}  // namespace
