// The daemon program in the foreground in a temporary root: requests as they arrive on the
// socket, replies, and the end by signal.
#include "DaemonFixture.h"
#include "RequestAsUser.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace {

// Only the pointer is passed on, so the size is not checked here: the tests make sure of 20 bytes
// before they decode.
VTNetMsg replyHeader(const QByteArray& bytes) { return VTNetMsg::decode(bytes.constData()); }

// Each test gets a fixture object of its own and with it a freshly started daemon, so log lines
// and connections of one test do not show up in another.
class CommandServer : public ::testing::Test {
  protected:
    void SetUp() override {
        daemon_.start({"-f", "-M", "-d"});
        // A failed assertion here skips the test's body, but TearDown() still runs.
        ASSERT_TRUE(daemon_.waitForSocket()) << daemon_.output().toStdString();
    }
    void TearDown() override {
        // The code is optional: a daemon that yields none compares unequal to 0 and fails here
        // like one with a wrong code.
        const std::optional<int> code = daemon_.terminate();
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(daemon_.printed("(Ver: 1.6.0) [EXIT] -> Daemon finished with code = 0"));
        // Looked at only after terminate(), as the file has to be there while the daemon serves.
        EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(VTNetMgrSocketPath()))) << "the socket file is removed";
    }
    DaemonFixture daemon_;
};

}  // namespace

TEST_F(CommandServer, SocketIsOpenToEveryUser) {
    struct stat st {};
    ASSERT_EQ(::stat(VTNetMgrSocketPath().constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // Connecting to a Unix socket on Linux needs write permission on its file. The mask drops the
    // file type bits, which st_mode holds too.
    EXPECT_EQ(st.st_mode & 0777, 0777u);
}

TEST_F(CommandServer, HeaderSplitOverTwoWrites) {
    RawClient client;
    // Property 99 is answered as not supported, which is enough here: any complete header would
    // do. The props are 0, and a property request is answered all the same.
    const QByteArray request = requestMessage(VTNetMsgGetProperty, 0, {}, 99);
    // Nine bytes end inside the 20-byte header, so not even the payload length can be relied on
    // yet.
    ASSERT_TRUE(client.send(request.left(9)));
    // The second part goes only after the daemon has seen the first one on its own.
    ASSERT_TRUE(daemon_.printed("[VTNETMGR] -> Do nothing. Message not received."));
    EXPECT_TRUE(client.nothingArrived()) << "nothing was written for the part";
    ASSERT_TRUE(client.send(request.mid(9)));
    const QByteArray reply = client.receive(20);
    ASSERT_EQ(reply.size(), 20);
    EXPECT_EQ(replyHeader(reply).messageType, VTNetMsgReply);
    EXPECT_EQ(replyHeader(reply).returnCode, uint32_t(VTNetRetPropertyNotSupported));
}

TEST_F(CommandServer, PayloadAfterTheHeaderIsWaitedFor) {
    RawClient client;
    const QByteArray request =
        requestMessage(VTNetMsgGetProperty, 0, {requestRecord(VTNetParamServiceID, "UNKNOWN-SERVICE")}, 24);
    // Thirty bytes are the whole header and the first 10 bytes of the record: the daemon knows the
    // length by now and has to wait for the rest.
    ASSERT_TRUE(client.send(request.left(30)));
    ASSERT_TRUE(daemon_.printed("[VTNETMGR] -> Do nothing. Message not received."));
    EXPECT_TRUE(client.nothingArrived()) << "nothing was written for the part";
    ASSERT_TRUE(client.send(request.mid(30)));
    const QByteArray reply = client.receive(20);
    ASSERT_EQ(reply.size(), 20);
    EXPECT_EQ(replyHeader(reply).returnCode, uint32_t(VTNetRetConnectionNotFound));
}

TEST_F(CommandServer, TwoRequestsOnOneConnectionGetTwoReplies) {
    RawClient client;
    const QByteArray first = requestMessage(VTNetMsgGetProperty, 0, {}, 24);
    const QByteArray second = requestMessage(VTNetMsgIsConnected, 1, {requestRecord(VTNetParamDeviceName, "ttyUSB9")});
    // One write carries both requests, so the daemon has to find the border by the first one's
    // length. The different codes below show that the replies keep the order of the requests.
    ASSERT_TRUE(client.send(first + second));
    const QByteArray replies = client.receive(40);
    ASSERT_EQ(replies.size(), 40);
    EXPECT_EQ(replyHeader(replies).returnCode, uint32_t(VTNetRetInvalidServiceID));
    EXPECT_EQ(replyHeader(replies.mid(20)).returnCode, uint32_t(VTNetRetConnectionNotFound));
    // That a reply is missing cannot be seen by waiting a while. The helper looks at what comes
    // next instead, and a surplus reply would come before the marker's.
    EXPECT_TRUE(nextReplyIsTheMarkers(client)) << "no third reply";
}

TEST_F(CommandServer, EachRequestOnAConnectionIsReadByItselfWhateverItsSizeAndTheOnesBefore) {
    // A property request names its service in record 11: without one it is answered 19, with an
    // unknown one 11. Requests grow and shrink across the sizes the buffer is kept or freed at.
    const VTNetParam service = requestRecord(VTNetParamServiceID, "UNKNOWN-SERVICE");
    // In one case this record stands before the service id, so the walk has to step over 3,500
    // bytes to reach it.
    const VTNetParam padding = requestRecord(VTNetParamRawData, QByteArray(3500, 'p'));
    struct Case {
        const char* what;
        QList<VTNetParam> records;
        uint32_t code;
    } cases[] = {
        {"a small request", {service}, VTNetRetConnectionNotFound},
        {"a header alone after it", {}, VTNetRetInvalidServiceID},
        {"a service id of 3,000 bytes",
         {requestRecord(VTNetParamServiceID, QByteArray(3000, 's'))},
         VTNetRetConnectionNotFound},
        {"a longer request without one", {padding}, VTNetRetInvalidServiceID},
        {"a service id of 20,000 bytes",
         {padding, requestRecord(VTNetParamServiceID, QByteArray(20000, 's'))},
         VTNetRetConnectionNotFound},
        {"a header alone after the large one", {}, VTNetRetInvalidServiceID},
        {"a small request at last", {service}, VTNetRetConnectionNotFound},
    };
    // All cases share this connection, and the expected code changes from each to the next. If the
    // header alone were read with the service id left from the request before it, it would get 11
    // instead of 19.
    RawClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(client.send(requestMessage(VTNetMsgGetProperty, 1, c.records, 24)));
        const QByteArray reply = client.receive(20);
        ASSERT_EQ(reply.size(), 20);
        EXPECT_EQ(replyHeader(reply).returnCode, c.code);
    }
}

TEST_F(CommandServer, UnknownTypesGetNoReplyAndTheConnectionStaysUsable) {
    RawClient client;
    for (uint16_t type : {0, 3, 4, 5, 12, 200}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(client.send(requestMessage(type, 1)));
        // Checked after each type, so a failure names the type that was answered or that broke the
        // connection.
        EXPECT_TRUE(nextReplyIsTheMarkers(client));
    }
    // A known request on the same connection shows that the skipped ones left no bytes behind that
    // would shift the next header.
    ASSERT_TRUE(client.send(requestMessage(VTNetMsgRegisterClient, 1, {}, uint32_t(::getpid()))));
    const QByteArray reply = client.receive(20);
    ASSERT_EQ(reply.size(), 20);
    EXPECT_EQ(replyHeader(reply).returnCode, uint32_t(VTNetRetOK));
    EXPECT_TRUE(daemon_.printed("[VTNETMGR] -> Wrong  command. Skip it"));
}

TEST_F(CommandServer, ClearStatisticsIsAnsweredNotSupportedWhenAReplyIsWanted) {
    RawClient client;
    // The same request goes twice and differs only in bit 0: first nothing may come back, then the
    // code for an unsupported property.
    ASSERT_TRUE(client.send(requestMessage(VTNetMsgClearStatistics, 0)));
    EXPECT_TRUE(nextReplyIsTheMarkers(client));
    ASSERT_TRUE(client.send(requestMessage(VTNetMsgClearStatistics, 1)));
    const QByteArray reply = client.receive(20);
    ASSERT_EQ(reply.size(), 20);
    EXPECT_EQ(replyHeader(reply).returnCode, uint32_t(VTNetRetPropertyNotSupported));
}

TEST_F(CommandServer, RepliesOnlyWhenBitZeroAsksForOne) {
    // The code counts only where answered is true. The last two rows have props 0 and are answered
    // nevertheless: setting properties and reading one do not depend on the bit.
    struct Case {
        uint16_t type;
        uint16_t props;
        bool answered;
        uint32_t code;
    } cases[] = {
        {VTNetMsgIsConnected, 0, false, 0},
        {VTNetMsgIsConnected, 1, true, VTNetRetConnectionNotFound},
        {VTNetMsgGetStatistics, 1, true, VTNetRetNoServiceOrDevice},
        {VTNetMsgStopConnection, 1, true, VTNetRetNoServiceOrDevice},
        {VTNetMsgStartConnection, 1, true, VTNetRetNoDeviceName},
        {VTNetMsgStartConnection, 0, false, 0},
        {VTNetMsgSetProperties, 0, true, VTNetRetOK},
        {VTNetMsgGetProperty, 0, true, VTNetRetPropertyNotSupported},
    };
    RawClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " props " << c.props);
        ASSERT_TRUE(client.send(requestMessage(c.type, c.props)));
        if (!c.answered) {
            EXPECT_TRUE(nextReplyIsTheMarkers(client));
            continue;
        }
        const QByteArray reply = client.receive(20);
        ASSERT_EQ(reply.size(), 20);
        EXPECT_EQ(replyHeader(reply).returnCode, c.code);
        // A payload left unread here would be taken for the header of the next case's reply.
        EXPECT_EQ(replyHeader(reply).payloadLength, 0u);
    }
}

TEST_F(CommandServer, MalformedRecordsEndTheWalkNotTheRequest) {
    RawClient client;
    VTNetParam broken = requestRecord(VTNetParamDeviceName, "ttyUSB0");
    // A size of 3 cannot even hold the 7 characters of "ttyUSB0". The name is lost with the
    // record, and the request is then answered like a start that names no device.
    broken.setRecordSize(3);
    ASSERT_TRUE(client.send(requestMessage(VTNetMsgStartConnection, 1, {broken})));
    const QByteArray reply = client.receive(20);
    ASSERT_EQ(reply.size(), 20);
    EXPECT_EQ(replyHeader(reply).returnCode, uint32_t(VTNetRetNoDeviceName));
}

TEST_F(CommandServer, OversizedRequestClosesTheClient) {
    RawClient client;
    VTNetMsg h;
    h.messageType = VTNetMsgStartConnection;
    h.commandProps = 1;
    // Close to the top of 32 bits: with the 20 bytes of the header added, the sum would wrap
    // around to 4 and look like a tiny request. Only the header is sent, so the closing has to
    // follow from the length alone.
    h.payloadLength = 0xFFFFFFF0u;
    ASSERT_TRUE(client.send(h.encode()));
    EXPECT_TRUE(client.closedByPeer());
    RawClient next;
    ASSERT_TRUE(next.send(requestMessage(VTNetMsgGetProperty, 0, {}, 24)));
    EXPECT_EQ(next.receive(20).size(), 20) << "the daemon serves the next client";
}

TEST_F(CommandServer, ClientsThatHangUpCostNothing) {
    {
        // Each block ends the life of its client and so hangs up: the first without a byte sent,
        // the second after 12 of the 20 header bytes, the third after a whole request.
        RawClient quiet;
        ASSERT_TRUE(quiet.isConnected());
    }
    {
        RawClient halfway;
        ASSERT_TRUE(halfway.send(requestMessage(VTNetMsgIsConnected, 1).left(12)));
    }
    {
        // Asks for a reply and is gone before it is written: the daemon must not die of it.
        RawClient gone;
        ASSERT_TRUE(gone.send(requestMessage(VTNetMsgGetProperty, 0, {}, 24)));
    }
    // Three closings for the three clients above. They are counted before the next client exists,
    // whose own closing would add to them.
    EXPECT_TRUE(daemon_.printed("[VTNETMGR] -> Connection closed...", 10000, 3));
    RawClient client;
    ASSERT_TRUE(client.send(requestMessage(VTNetMsgGetProperty, 0, {}, 24)));
    EXPECT_EQ(client.receive(20).size(), 20);
}

namespace {

// Whether the process has taken the signal, so that it is no longer pending (within 10 s).
bool signalTaken(pid_t pid, int signal) {
    // Signals count from 1 and the mask's bits from 0: SIGHUP, number 1, is bit 0 and gives the
    // mask 1.
    const unsigned long long bit = 1ull << (signal - 1);
    for (int i = 0; i < 500; ++i) {
        // The kernel lists pending signals here as hexadecimal masks, SigPnd for the thread and
        // ShdPnd for the whole process. A signal sent with kill() waits in the second. Both labels
        // are 7 characters long with their colon, hence mid(7).
        QFile status(QString("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly)) return false;
        unsigned long long pending = 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
                pending |= line.mid(7).trimmed().toULongLong(nullptr, 16);
        // A signal that was not sent yet is not pending either, so this tells something only after
        // kill() has returned.
        if (!(pending & bit)) return true;
        QThread::msleep(20);
    }
    return false;
}

}  // namespace

TEST_F(CommandServer, RequestsNamingAnotherUserAreRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // The other user needs search permission on both folders to get through to the socket.
    ASSERT_EQ(::chmod(daemon_.root().toUtf8().constData(), 0755), 0);
    ASSERT_EQ(::chmod((daemon_.root() + "/run").toUtf8().constData(), 0755), 0);
    const VTNetParam device = requestRecord(VTNetParamDeviceName, "null");
    const VTNetParam rootUid = requestRecord(VTNetParamUserUID, {}, 0);
    const VTNetParam ownUid = requestRecord(VTNetParamUserUID, {}, kNobody);
    const VTNetParam rootName = requestRecord(VTNetParamSessionUserName, "root");
    // The last two rows are the counter-check: the same kinds of request, naming the sender
    // himself, get past the user check and fail for another reason. So the server error in the
    // rows before comes from the user named, not from the request.
    struct Case {
        const char* name;
        QByteArray request;
        int code;
    } cases[] = {
        {"start for root", requestMessage(VTNetMsgStartConnection, 1, {device, rootUid}), VTNetRetServerError},
        {"start for root by name", requestMessage(VTNetMsgStartConnection, 1, {device, rootName}), VTNetRetServerError},
        {"stop for root", requestMessage(VTNetMsgStopConnection, 1, {rootUid}), VTNetRetServerError},
        {"properties for root", requestMessage(VTNetMsgSetProperties, 1, {rootUid}), VTNetRetServerError},
        {"statistics for root", requestMessage(VTNetMsgGetStatistics, 1, {device, rootUid}), VTNetRetServerError},
        {"register for root", requestMessage(VTNetMsgRegisterClient, 1, {rootUid}), VTNetRetServerError},
        {"stop for oneself", requestMessage(VTNetMsgStopConnection, 1, {ownUid}), VTNetRetNoServiceOrDevice},
        {"statistics for oneself", requestMessage(VTNetMsgGetStatistics, 1, {device, ownUid}), VTNetRetNoSessionData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replyCodeAsUser(kNobody, c.request), c.code);
    }
}

TEST_F(CommandServer, UserNamesThatAreNoAccountNamesAreRefused) {
    const VTNetParam device = requestRecord(VTNetParamDeviceName, "null");
    RawClient client;
    // One name is empty, two stand for folders in a path and two hold a slash. They all go over
    // one connection, so a refusal must not close it.
    for (const char* name : {"", ".", "..", "a/b", "../etc"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(client.send(
            requestMessage(VTNetMsgStartConnection, 1, {device, requestRecord(VTNetParamSessionUserName, name)})));
        const QByteArray reply = client.receive(20);
        ASSERT_EQ(reply.size(), 20);
        EXPECT_EQ(replyHeader(reply).returnCode, uint32_t(VTNetRetServerError));
    }
}

TEST_F(CommandServer, AFailingHandlerIsAnsweredWith12EvenWithoutBitZero) {
    // No interface and no serial node of that name: the service cannot be made for it.
    RawClient client;
    // A start without any device name stays unanswered when the props are 0. This one has a name
    // and fails later, while it is carried out, and that error is reported regardless of the bit.
    ASSERT_TRUE(
        client.send(requestMessage(VTNetMsgStartConnection, 0, {requestRecord(VTNetParamDeviceName, "nosuchdev0")})));
    const QByteArray reply = client.receive(20);
    ASSERT_EQ(reply.size(), 20) << daemon_.output().toStdString();
    EXPECT_EQ(replyHeader(reply).returnCode, uint32_t(VTNetRetServerError));
    EXPECT_TRUE(daemon_.printed("[ERROR] -> Error perform client command. "));
}

TEST_F(CommandServer, HangUpSignalKeepsTheDaemonRunning) {
    const pid_t daemon = pid_t(daemon_.process().processId());
    ASSERT_EQ(::kill(daemon, SIGHUP), 0);
    // The default action of SIGHUP ends a process. Without this wait the request below could be
    // answered before the signal took effect, and the test would pass for a daemon about to die.
    EXPECT_TRUE(signalTaken(daemon, SIGHUP));
    RawClient client;
    ASSERT_TRUE(client.send(requestMessage(VTNetMsgGetProperty, 0, {}, 24)));
    EXPECT_EQ(client.receive(20).size(), 20);
}

TEST_F(CommandServer, LongLogTextsAreCutToTheLogBuffer) {
    RawClient client;
    const QByteArray addresses = QByteArray(12000, '1');
    ASSERT_TRUE(client.send(requestMessage(
        VTNetMsgStartConnection, 1,
        {requestRecord(VTNetParamDeviceName, "null"), requestRecord(VTNetParamDNSAddresses, addresses, 1)})));
    // Only the arrival of a reply matters here, not its code; it gets 30 s.
    ASSERT_EQ(client.receive(20, 30000).size(), 20);
    const QByteArray marker = "[DEBUG] -> ";
    ASSERT_TRUE(daemon_.printed(marker + "Param array data: "));
    const QByteArray out = daemon_.output();
    const qsizetype at = out.indexOf(marker + "Param array data: ");
    ASSERT_GE(at, 0);
    const qsizetype end = out.indexOf('\n', at);
    // Counted from behind the marker to the line's end, so the 18 characters of "Param array data:
    // " are included and at most 9,981 of the 12,000 digits remain. 9,999 characters are what
    // 10,000 bytes hold beside the closing zero.
    EXPECT_EQ(end - (at + marker.size()), 9999);
}
