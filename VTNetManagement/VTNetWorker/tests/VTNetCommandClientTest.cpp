// The command client and the exported interface against a scripted daemon on a real socket.
#include "ScriptedDaemon.h"
#include "VTException.h"
#include "VTNetAbstractCommandClient.h"
#include "VTNetGeneralCommandClient.h"
#include "VTNetMsg.h"
#include "VTNetStartConnCommandClient.h"
#include "VTNetStopConnCommandClient.h"
#include "VTNetWorker.h"
#include "VTRegistrationCore.h"

#include "SCError.h"
#include "StandardFolders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using CommandClient = DaemonSocketTest;

// Turns a thrown VTException into its text so that a table can compare it. An empty result means
// exec() returned, whatever code it gave; an exception of another type is not caught here and
// fails the test.
std::string thrownBy(VTNetAbstractCommandClient& command) {
    try {
        command.exec();
    } catch (const fnd::VTException& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// With no props set, exec() returns 0 once the request is sent. The script is empty, so a client
// that waited for a reply would find nothing to read.
TEST_F(CommandClient, StartWithoutPropsSendsAndReadsNothing) {
    ScriptedDaemon daemon({});
    VTNetStartConnCommandClient start;
    start.addStringParam(VTNetParamDeviceName, "ttyUSB0");
    EXPECT_EQ(start.exec(), 0);
    const QList<QByteArray> requests = daemon.requests();
    ASSERT_EQ(requests.size(), 1);
    const VTNetMsg h = VTNetMsg::decode(requests[0].constData());
    EXPECT_EQ(h.messageType, VTNetMsgStartConnection);
    EXPECT_EQ(h.commandProps, 0);
    // The header takes 20 bytes and payloadLength counts only what follows it, so the records
    // start at offset 20.
    EXPECT_EQ(h.payloadLength, uint32_t(requests[0].size() - 20));
    const auto records = recordsOf(requests[0]);
    EXPECT_EQ(records.at(VTNetParamDeviceName).data(), "ttyUSB0");
    // The 7 characters of "ttyUSB0" make a record of 27 bytes, so a text record here costs 20
    // bytes beyond its characters.
    EXPECT_EQ(records.at(VTNetParamDeviceName).recordSize(), 27u);
    EXPECT_TRUE(records.count(VTNetParamLoginSessionID));
    EXPECT_FALSE(records.count(VTNetParamUserUID)) << "no login session, no user records";
    EXPECT_EQ(start.getReturnValue(), nullptr);
}

// Without a login session there are no user records; the session record comes with every run.
TEST_F(CommandClient, EveryRunAppendsTheSessionRecordAgain) {
    // One command object serves both runs. Its parameters stay between them, and that is why the
    // second request differs from the first.
    VTNetStartConnCommandClient start;
    start.addNumberParam(VTNetParamMTU, 1400);
    {
        ScriptedDaemon first({});
        EXPECT_EQ(start.exec(), 0);
        EXPECT_EQ(first.requests().size(), 1);
    }
    ScriptedDaemon second({});
    EXPECT_EQ(start.exec(), 0);
    const QByteArray request = second.requests().at(0);
    QList<uint32_t> ids;
    // Walks the raw records instead of using recordsOf, whose lookup by id would hide a repeated
    // one. Each step moves on by the size the record itself reports, starting behind the 20-byte
    // header.
    for (qsizetype pos = 20; pos < request.size();) {
        const VTNetParam p = VTNetParam::fromBytes(request.mid(pos));
        ids.append(p.id());
        pos += p.recordSize();
    }
    // 25 is the MTU record added once by the test. The first 16 was left by the first run and the
    // second was appended by this one, so a third run would carry three.
    EXPECT_EQ(ids, (QList<uint32_t>{25, 16, 16}));
    EXPECT_EQ(recordsOf(request).at(VTNetParamLoginSessionID).number(), 0u);
}

// The props choose what exec() waits for: 1 the reply (type 4), 2 the connection status (type 5),
// 3 both in that order. A reply with a nonzero result ends the command before any status is read.
// Otherwise the status decides: 2 gives 0, while 3 or 0xFFFFFFFF gives 11.
TEST_F(CommandClient, StartReplyAndConnectionStatus) {
    struct Case {
        const char* name;
        unsigned long props;
        QList<QByteArray> script;
        int result;
        // Null means that the command must have no return string at all, which is not the same as
        // an empty one.
        const char* serviceId;
    } cases[] = {
        {"reply with service id", 1, {withRecord(header(4, 0), VTNetParam(11, "SVC-1", 0))}, 0, "SVC-1"},
        {"failure code returned at once", 3, {header(4, 7, 42)}, 7, nullptr},
        {"connected status", 3, {withRecord(header(4, 0), VTNetParam(11, "SVC-2", 0)), header(5, 2, 8)}, 0, "SVC-2"},
        {"disconnecting status",
         3,
         {withRecord(header(4, 0), VTNetParam(11, "SVC-3", 0)), header(5, 3, 9)},
         11,
         "SVC-3"},
        {"status without reply", 2, {header(5, 0xFFFFFFFF)}, 11, nullptr},
    };
    // Each case gets a fresh command, because a command keeps its return value from one run to the
    // next and an earlier service id would show up in a case that expects none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDaemon daemon(c.script);
        VTNetStartConnCommandClient start;
        start.setCommandProps(c.props);
        EXPECT_EQ(start.exec(), c.result);
        if (c.serviceId) {
            EXPECT_EQ(start.getReturnString().value_or("(none)"), c.serviceId);
        } else {
            EXPECT_FALSE(start.getReturnString());
        }
        // Only the failure case has result 7. Its header carries 42 as the first value, and that
        // value comes back as the extended code.
        if (c.result == 7) {
            EXPECT_EQ(start.getExtCode(), 42u);
        }
    }
}

// Status 3 turns a start into result 11, but for a stop the arrival of the status is enough and
// the result stays 0. Props 3 makes the command read both scripted messages.
TEST_F(CommandClient, StopTakesAnyStatusAsDone) {
    ScriptedDaemon daemon({header(4, 0), header(5, 3)});
    VTNetStopConnCommandClient stop;
    stop.setCommandProps(3);
    EXPECT_EQ(stop.exec(), 0);
    EXPECT_EQ(stop.getReturnValue(), nullptr);
}

// A reply without a record does not clear the stored value. Code that reuses a command must not
// take a return string as proof that the latest reply carried one.
TEST_F(CommandClient, StartReplyWithoutPayloadKeepsTheEarlierValue) {
    VTNetStartConnCommandClient start;
    start.setCommandProps(1);
    {
        ScriptedDaemon daemon({withRecord(header(4, 0), VTNetParam(11, "FIRST", 0))});
        EXPECT_EQ(start.exec(), 0);
    }
    // Success with an empty payload: the result is 0 again, yet the string and its type 11 are
    // still those of the first run.
    ScriptedDaemon daemon({header(4, 0)});
    EXPECT_EQ(start.exec(), 0);
    EXPECT_EQ(start.getReturnString().value_or(""), "FIRST");
    EXPECT_EQ(start.getReturnType(), 11);
}

// Result 13 is a failure, but unlike a check of the result alone would suggest, the values and the
// record of the same reply are still stored. The first value, 77, is served both as value and as
// extended code.
TEST_F(CommandClient, GeneralCommandKeepsValuesAndPayloadWhateverTheStatus) {
    ScriptedDaemon daemon({withRecord(header(4, 13, 77, 5), VTNetParam(8, "GUID", 0))});
    VTNetGeneralCommandClient get(VTNetMsgGetProperty, 8);
    EXPECT_EQ(get.exec(), 13);
    EXPECT_EQ(get.getExtCode(), 77u);
    EXPECT_EQ(get.getValue(), 77u);
    EXPECT_EQ(get.getValue2(), 5u);
    EXPECT_EQ(get.getReturnString().value_or(""), "GUID");
    const VTNetMsg sent = VTNetMsg::decode(daemon.requests().at(0).constData());
    // The constructor's second argument, 8, travels as the first value of the request. The general
    // command also asks for a reply by itself: its props are 1 without any setCommandProps call.
    EXPECT_EQ(sent.value1, 8u);
    EXPECT_EQ(sent.commandProps, 1);
}

TEST_F(CommandClient, AReplyThatArrivesInPiecesIsReadWhole) {
    const QByteArray reply = withRecord(header(4, 13, 77), VTNetParam(8, "GUID", 0));
    // The cuts fall at bytes 7 and 16, both inside the 20-byte header. The last piece holds the
    // final 4 header bytes and the whole payload, so the reader must collect the header over three
    // reads and not lose what follows it.
    ScriptedDaemon daemon({reply.left(7), reply.mid(7, 9), reply.mid(16)}, false, 100);
    VTNetGeneralCommandClient get(VTNetMsgGetProperty, 8);
    EXPECT_EQ(get.exec(), 13);
    EXPECT_EQ(get.getExtCode(), 77u);
    EXPECT_EQ(get.getReturnString().value_or(""), "GUID");
}

TEST_F(CommandClient, TransportAndProtocolFailuresAreThrown) {
    QByteArray cutPayload = withRecord(header(4, 0), VTNetParam(11, "0123456789", 0));
    // The record is 30 bytes long, 10 characters and 20 more. Without its last 5 bytes 25 remain,
    // the size named in the expected text.
    cutPayload.chop(5);
    struct Case {
        const char* name;
        QList<QByteArray> script;
        // Separates the two ways of coming up short: a daemon that hangs up gives an incomplete
        // message, while one that stays connected but silent makes the client run into its read
        // timeout.
        bool hangUp;
        std::string thrown;
    } cases[] = {
        {"short header", {header(4, 0).left(10)}, true, "Socket error. Can not read message. Incomplete message"},
        {"hung up without reply", {}, true, "Socket error. Can not read message. Incomplete message"},
        {"never answers", {}, false, "Error read data from the socket. Error read header"},
        {"wrong type", {header(5, 2)}, false, "Protocol Error!!! Received wrong message"},
        {"payload cut short", {cutPayload}, true, "Socket error. Can not read message. Incomplete message. size = 25"},
        {"payload never completed", {cutPayload}, false, "Error read data from the socket"},
    };
    // Must come before the loop, since the cases with a silent daemon end only through these
    // timeouts. The call is static, so it sets them for the command classes and not for one
    // object.
    VTNetAbstractCommandClient::setReadTimeouts(0.3, 0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDaemon daemon(c.script, c.hangUp);
        VTNetGeneralCommandClient isConnected(VTNetMsgIsConnected);
        EXPECT_EQ(thrownBy(isConnected), c.thrown);
    }
}

TEST_F(CommandClient, NoDaemonFailsWithCode12AndAReadableError) {
    // The same handle is run four times, so the checks also show that a failed run does not spoil
    // the command for the next one.
    VTNetCommandHandle command = getIsConnectedCommand();
    addStringParam(command, VTNetParamServiceID, "SVC");
    EXPECT_EQ(execCommand(command), 12);
    ASSERT_NE(getLastError(), nullptr);
    EXPECT_STREQ(getLastError(), "Unable to establish socket for vtnetmgrd. Abort.");
    {
        ScriptedDaemon daemon({header(4, 0)});
        EXPECT_EQ(execCommand(command), 0);
        EXPECT_EQ(getLastError(), nullptr) << "a success clears the last error";
    }
    {
        // The reply has result 11 but no extended code, so the last error text comes from the
        // current SC error. It is therefore set before the command runs.
        sc::setSCError(sc::kSCStatusConnectionNoService);
        ScriptedDaemon daemon({header(4, 11)});
        EXPECT_EQ(execCommand(command), 11);
        EXPECT_STREQ(getLastError(), sc::SCErrorString(sc::SCError()));
    }
    {
        // Here the reply brings its own extended code, and that code supplies the text instead of
        // the current SC error.
        ScriptedDaemon daemon({header(4, 11, sc::kSCStatusFailed)});
        EXPECT_EQ(execCommand(command), 11);
        EXPECT_STREQ(getLastError(), sc::SCErrorString(sc::kSCStatusFailed));
        EXPECT_EQ(getExtRetcode(command), unsigned(sc::kSCStatusFailed));
    }
    releaseCommand(command);
    copyLastError("kept");
    EXPECT_STREQ(getLastError(), "kept");
    // An empty text clears the last error, so getLastError() gives null and not an empty string.
    copyLastError("");
    EXPECT_EQ(getLastError(), nullptr);
}

// A text added through the interface also carries a number, the count of its parts when it is
// split at a comma, colon or semicolon: "a:b;c" gives 3. A text with no separator gives 0, not 1.
TEST_F(CommandClient, ExportedParamsAndProps) {
    struct Case {
        const char* text;
        uint32_t number;
    } cases[] = {{"10.0.0.1,10.0.0.2", 2}, {"abc", 0}, {"a:b;c", 3}, {"", 0}};
    VTNetCommandHandle command = getConnectCommand();
    for (const Case& c : cases) addStringParam(command, VTNetParamDNSAddresses, c.text);
    addNumberParam(command, VTNetParamTimeLimit, -1);
    ScriptedDaemon daemon({});
    EXPECT_EQ(execCommand(command), 0);
    const QByteArray request = daemon.requests().at(0);
    // All four texts have the same parameter id, so they are read by position in the order they
    // were added.
    qsizetype pos = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const VTNetParam p = VTNetParam::fromBytes(request.mid(pos));
        EXPECT_EQ(p.data(), c.text);
        EXPECT_EQ(p.number(), c.number);
        pos += p.recordSize();
    }
    // The number field is unsigned with 32 bits, so -1 arrives as 4294967295.
    EXPECT_EQ(VTNetParam::fromBytes(request.mid(pos)).number(), 4294967295u);

    // With 0 as last argument the given bits are flipped: props go from 0 to 1 and, on the same
    // call again, back to 0. With 1 they are added: 3 gives 3, and adding 1 leaves 3.
    setProperty(command, 1, 0);
    EXPECT_EQ(command->getCommandProps(), 1u);
    setProperty(command, 1, 0);
    EXPECT_EQ(command->getCommandProps(), 0u);
    setProperty(command, 3, 1);
    setProperty(command, 1, 1);
    EXPECT_EQ(command->getCommandProps(), 3u);
    releaseCommand(command);
    releaseCommand(nullptr);
}

TEST_F(CommandClient, ReturnValuesThroughTheInterface) {
    ScriptedDaemon daemon({withRecord(header(4, 0), VTNetParam(11, "SVC-9", 0))});
    VTNetCommandHandle command = getIsConnectedCommand();
    // Before the first run there is no value: the type is 0 and the string null, so callers must
    // expect null.
    EXPECT_EQ(getReturnValueType(command), 0);
    EXPECT_EQ(getReturnString(command), nullptr);
    EXPECT_EQ(execCommand(command), 0);
    char* text = getReturnString(command);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "SVC-9");
    // The caller owns the returned text and gives it back with vtFree.
    vtFree(text);
    EXPECT_EQ(getReturnValueType(command), 1);
    EXPECT_EQ(getReturnData(command).value_or(""), "SVC-9");
    releaseCommand(command);
}

TEST_F(CommandClient, StartConnectionAndRegistrationShortcuts) {
    {
        ScriptedDaemon daemon({});
        // Names and passwords may contain separators. Through addStringParam "Provider;One" would
        // be counted as 2 parts; here its number must stay 0.
        EXPECT_EQ(vtStartConnection("Provider;One", "ttyUSB0", "web", "pa:ss", nullptr, nullptr, 460800, "*99#"), 0);
        const QByteArray request = daemon.requests().at(0);
        EXPECT_EQ(VTNetMsg::decode(request.constData()).commandProps, 0);
        const auto records = recordsOf(request);
        EXPECT_EQ(records.at(VTNetParamProviderName).data(), "Provider;One");
        EXPECT_EQ(records.at(VTNetParamProviderName).number(), 0u) << "texts go whole, never as arrays";
        EXPECT_EQ(records.at(VTNetParamDeviceName).data(), "ttyUSB0");
        EXPECT_EQ(records.at(VTNetParamAuthName).data(), "web");
        EXPECT_EQ(records.at(VTNetParamAuthPassword).data(), "pa:ss");
        EXPECT_EQ(records.at(VTNetParamAuthPassword).number(), 0u);
        EXPECT_EQ(records.at(VTNetParamBaudrate).number(), 460800u);
        EXPECT_EQ(records.at(VTNetParamDialNumber).data(), "*99#");
    }
    {
        // The daemon answers with failure 12. The registration returns nothing, so the test looks
        // only at what was sent.
        ScriptedDaemon daemon({header(4, 12)});
        registerNetMgrClient(4321);
        const VTNetMsg sent = VTNetMsg::decode(daemon.requests().at(0).constData());
        EXPECT_EQ(sent.messageType, VTNetMsgRegisterClient);
        EXPECT_EQ(sent.value1, 4321u);
    }
    // Both scripted daemons are gone by now, and the stop still reports 0.
    EXPECT_EQ(vtStopConnection(), 0);
}

TEST_F(CommandClient, NothingThrownLeavesTheExportedFunctions) {
    // No daemon listens: the command's thrown text becomes the last error.
    const char* const noDaemon = "Unable to establish socket for vtnetmgrd. Abort.";
    // Cleared before each call, so that the text found afterwards must come from that call.
    copyLastError(nullptr);
    EXPECT_NO_THROW(registerNetMgrClient(1));
    EXPECT_STREQ(getLastError(), noDaemon);
    copyLastError(nullptr);
    int code = 0;
    EXPECT_NO_THROW(code = vtStartConnection("Provider", "ttyUSB0", "web", "pass", nullptr, nullptr, 460800, "*99#"));
    EXPECT_EQ(code, int(VTNetRetServerError));
    EXPECT_STREQ(getLastError(), noDaemon);
}
