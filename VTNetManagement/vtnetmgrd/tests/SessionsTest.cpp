// Interface sessions, limits and the per-user statistics store, against the daemon, the PPP
// controller and the fake pppd in a private network namespace, with traffic the test injects.
#include "InterfaceList.h"
#include "LinkTestFixture.h"
#include "NetworkConnection.h"
#include "RequestAsUser.h"
#include "RunLoop.h"
#include "VTNetIfSessionData.h"
#include "VTRegistrationCore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

namespace {

// Two tags joined by ";". StoredRequestsFoldTheRowsAndTheLivePart asks for the second one as
// "work" and expects a match, so a change here must keep a tag that differs from that one in case
// alone.
constexpr const char* kTags = "imsi=262011234567890;Work";

// A request's reply: its code and, when it carries one, the statistics row.
struct Answer {
    // Stays -1 when the request could not be sent or no full header came back, which keeps silence
    // apart from a refusal by the daemon.
    int code = -1;
    uint32_t value1 = 0;
    std::optional<VTNetIfSessionData> row;
    QByteArray guid;
};

// Sends one request over a connection of its own and waits up to 10 s each for the header and the
// payload. The daemon sees the user the caller runs as, so a question in another user's name goes
// through runAsUser.
Answer ask(const QByteArray& request) {
    RawClient client;
    Answer answer;
    if (!client.send(request)) return answer;
    const QByteArray header = client.receive(VTNetMsg::HeaderSize, 10000);
    // A timeout or a connection closed early shows as a short header. The answer then keeps its
    // code of -1 and the payload is not read.
    if (header.size() != VTNetMsg::HeaderSize) return answer;
    const VTNetMsg reply = VTNetMsg::decode(header.constData());
    answer.code = int(reply.returnCode);
    answer.value1 = reply.value1;
    // A reply holds at most one record.
    const VTNetParam record = VTNetParam::fromBytes(client.receive(int(reply.payloadLength), 10000));
    // A reply without a record still carries a valid code and value1. The row and the guid stay
    // empty, so a caller that needs them has to check them apart from the code.
    if (record.isNull()) return answer;
    if (record.id() == VTNetParamRawData) answer.row = VTNetIfSessionData::fromBytes(record.data());
    if (record.id() == VTNetParamSessionGUID) answer.guid = record.data();
    return answer;
}

// The records choose the kind of answer: a service or device alone asks for the live row, while an
// interval end or a session GUID beside it asks for what has been stored.
QByteArray statisticsRequest(const QList<VTNetParam>& records) {
    return requestMessage(VTNetMsgGetStatistics, VTNetPropReplyWanted, records);
}

// A record whose content is the number itself; its data part is left empty.
VTNetParam number(uint32_t id, uint32_t value) { return requestRecord(id, {}, value); }

// Which limit ended the service's last link, as the user asks for it: the reason, or 100 + the
// request's code when it is refused.
int endReasonAsUser(uid_t uid, const std::string& serviceId) {
    const QByteArray request =
        requestMessage(VTNetMsgGetProperty, VTNetPropReplyWanted,
                       {requestRecord(VTNetParamServiceID, serviceId.c_str())}, VTNetParamEndReason);
    // The tests get a single int back from runAsUser, so reason and refusal share it. The offset
    // of 100 keeps a refusal from looking like a reason; a request that got no reply gives 100 - 1
    // = 99.
    return runAsUser(uid, [&] {
        const Answer answer = ask(request);
        return answer.code == 0 ? int(answer.value1) : 100 + answer.code;
    });
}

// The rows of a query of the sqlite3 shell, fields split at "|".
QList<QStringList> sqlite(const QString& file, const QString& sql) {
    // Runs the shell read-only, so that a check can neither create the database nor change what
    // the daemon wrote.
    QProcess shell;
    // The daemon may be writing: the shell waits for its lock as the daemon waits for others.
    shell.start("sqlite3", {"-readonly", "-cmd", ".timeout 5000", file, sql});
    // Longer than the 5 s the shell may spend waiting for a lock, so a busy database ends in the
    // shell's own error message and not in a cut-off here.
    shell.waitForFinished(10000);
    const QByteArray errors = shell.readAllStandardError();
    // Any error text fails the test at once, even inside a waitFor that would succeed on a later
    // try. Callers that poll must therefore first make sure that the file and its table are there.
    if (!errors.isEmpty()) ADD_FAILURE() << "sqlite3 " << file.toStdString() << ": " << errors.toStdString();
    QList<QStringList> rows;
    // Empty lines are dropped, so a sum over no rows, which the shell prints as an empty line,
    // gives an empty list. Callers read it with value(0).value(0), which turns into 0. A field
    // that itself held "|" would be split in two.
    for (const QString& line : QString::fromUtf8(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        rows.append(line.split('|'));
    return rows;
}

// Takes a fresh dump for each call and returns a copy of the record, which outlives the local
// dump. Nothing is returned both when the dump fails and when no interface has the name; the tests
// wait for this empty result to see a link gone.
std::optional<sc::InterfaceRecord> kernelCounters(const std::string& name) {
    sc::InterfaceDump dump;
    if (!dump.fetch()) return std::nullopt;
    const sc::InterfaceRecord* record = dump.byName(name);
    return record ? std::optional(*record) : std::nullopt;
}

// Seconds on the same scale as a session's start time and the stored IdleSince value, so the tests
// can subtract one from the other directly.
double absoluteNow() { return fnd::absoluteTimeGetCurrent(); }

// Notes the moment a line first shows in a file the daemon writes, from a thread of its own that
// looks every 20 ms: the test's own requests, slow on a busy machine, do not make the moment late.
class FirstSight {
  public:
    // Path and text are turned into standard strings here, on the test's thread, and the copies
    // are moved into the watcher, which therefore handles no Qt object.
    FirstSight(const QString& file, const QByteArray& text)
        : watcher_([this, path = file.toStdString(), text = text.toStdString()] { watch(path, text); }) {}
    // The flag has to be set before the join: if the text never showed, the thread would go on
    // looking and the join would not return.
    ~FirstSight() {
        done_ = true;
        watcher_.join();
    }
    FirstSight(const FirstSight&) = delete;
    FirstSight& operator=(const FirstSight&) = delete;
    // The absolute time the text showed, once it has (within `milliseconds`).
    std::optional<double> moment(int milliseconds) const {
        // The result of the wait is not needed, because seenAt_ itself tells whether the text
        // came; 0 stands for not seen yet.
        waitFor([this] { return seenAt_ > 0; }, milliseconds);
        return seenAt_ > 0 ? std::optional<double>(seenAt_) : std::nullopt;
    }

  private:
    // Plain reads only: a thread that touched Qt would get Qt's data of its own.
    void watch(const std::string& path, const std::string& text) {
        // Holds the part of the file that may still contain the text: what the current pass reads,
        // after the tail of the pass before.
        std::string seen;
        std::ifstream file;
        while (!done_) {
            // The daemon may not have made the file yet, so opening is tried again on each pass
            // until it works.
            if (!file.is_open()) file.open(path, std::ios::binary);
            char chunk[4096];
            while (file.is_open() && file.read(chunk, sizeof chunk).gcount() > 0) seen.append(chunk, file.gcount());
            // Reading up to the end leaves the stream in its end-of-file state, in which further
            // reads return nothing. Clearing it lets the next pass pick up what the daemon has
            // appended since.
            file.clear();
            // The search runs over the kept tail and the new bytes together, so a line that the
            // daemon wrote in two pieces is still found.
            if (seen.find(text) != std::string::npos) {
                seenAt_ = absoluteNow();
                return;
            }
            // Only the tail can still begin the text.
            if (seen.size() > text.size()) seen.erase(0, seen.size() - text.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Set by the test's thread and read by the watcher, hence atomic; seenAt_ goes the other way.
    std::atomic<bool> done_{false};
    std::atomic<double> seenAt_{0};
    // Declared last because members are initialised in this order: the thread starts at once and
    // reads done_, which must already have its value.
    std::thread watcher_;
};

// Base of the session tests. It fixes how often the daemon checks and stores, and derived fixtures
// override one of the three hooks below to rule out the timer that would blur what they test.
class Sessions : public LinkTest {
  protected:
    QStringList daemonArguments() const override {
        // The interval after -t drives the checks of the limits and the one after -T the stores in
        // the database; -n turns storing off.
        QStringList arguments = {"-f", "-M", "-S", "-d", "-t", checkInterval(), "-T", storeInterval()};
        if (notStoring()) arguments << "-n";
        return arguments;
    }
    std::vector<std::pair<std::string, std::string>> controllerEnvironment() const override {
        // Hands the fake pppd the path of the fifo that inject_ writes to. This is how sendIn
        // makes bytes arrive on the link.
        return {{"SKL_FAKE_PPPD_DNS", ""}, {"SKL_FAKE_PPPD_INJECT", inject_.path()}};
    }
    // Two checks fall into one store interval of 1 s, so a session has normally been sampled again
    // when the next store comes.
    virtual QString checkInterval() const { return "0.5"; }
    virtual QString storeInterval() const { return "1"; }
    virtual bool notStoring() const { return false; }

    // A start as the client library sends it, with tags, limits and bytes limit, by the user.
    std::string startAs(uid_t uid, uint32_t bytesLimit = 0, uint32_t timeLimit = 0, uint32_t idleTime = 0) {
        // A limit of 0 means that the parameter is left out of the command, not that 0 is sent.
        // The command is built and started inside runAsUser, so the link belongs to that user.
        const int code = runAsUser(uid, [&] {
            VTNetCommandHandle command = getConnectCommand();
            addStringParam(command, VTNetParamAdditionalInfo, kTags);
            if (bytesLimit) addNumberParam(command, VTNetParamBytesLimit, int(bytesLimit));
            if (timeLimit) addNumberParam(command, VTNetParamTimeLimit, int(timeLimit));
            if (idleTime) addNumberParam(command, VTNetParamIdleTime, int(idleTime));
            return start(command, device_);
        });
        // These are EXPECTs because gtest's ASSERT macros need a function that returns void. After
        // a failure the function still returns, so callers have to check the service id for being
        // empty.
        EXPECT_EQ(code, 0) << daemon_.output().toStdString();
        const std::string serviceId = serviceOfDevice(device_);
        EXPECT_FALSE(serviceId.empty()) << daemon_.output().toStdString();
        return serviceId;
    }

    // The live row once the daemon's session has seen the injected bytes: the bytes in as the
    // kernel counts them; the bytes out (the kernel's own answers, which trickle) between what the
    // kernel counted a check before the request and after it.
    std::optional<VTNetIfSessionData> settledRow(const std::string& serviceId, const std::string& interface,
                                                 uint64_t leastIn) {
        // These live outside the lambda so that the row of the successful round can be returned
        // and the last failed round reported.
        std::optional<VTNetIfSessionData> row;
        std::optional<sc::InterfaceRecord> before, after;
        // Each round brackets the request between two kernel counts. If bytes arrive in between,
        // the two differ and the round is repeated. For example, with 5000 bytes in on both sides
        // and 700 and 760 out, a row of 5000 in and 500 out passes: 500 + 256 reaches 700, and 500
        // is not above 760.
        const bool settled = waitFor([&] {
            before = kernelCounters(interface);
            row = ask(statisticsRequest({requestRecord(VTNetParamServiceID, serviceId.c_str())})).row;
            after = kernelCounters(interface);
            return before && after && row && row->totalBytesIn() >= leastIn && row->totalBytesIn() == before->rxBytes &&
                   row->totalBytesIn() == after->rxBytes && row->totalBytesOut() + kTrickle >= before->txBytes &&
                   row->totalBytesOut() <= after->txBytes;
        });
        if (settled) return row;
        // The numbers can be reported only if the last round got both the count and the row.
        // Either way the caller receives nothing and has to stop there.
        if (before && row)
            ADD_FAILURE() << "session " << row->totalBytesIn() << "/" << row->totalBytesOut() << ", kernel "
                          << before->rxBytes << "/" << before->txBytes;
        return std::nullopt;
    }
    // How many bytes out the session's sample may lag behind the kernel's count. The bytes in get
    // no such allowance, because they come from the test itself and stand still once injected.
    static constexpr uint64_t kTrickle = 256;

    // A link the owner starts with a byte limit, once the owner is told that it is connected: its
    // service id and interface (none when it did not come up or is not reported connected).
    std::pair<std::string, std::string> ownersConnectedLink(uint32_t bytesLimit) {
        const std::string serviceId = startAs(kOwner, bytesLimit);
        // Without a service there is no interface to look up, and the empty name then also skips
        // the wait below.
        const std::string interface = serviceId.empty() ? "" : interfaceOf(serviceId);
        const QByteArray isConnected = requestMessage(VTNetMsgIsConnected, VTNetPropReplyWanted,
                                                      {requestRecord(VTNetParamServiceID, serviceId.c_str())});
        // The interface can be up before the daemon reports the link as connected to its owner, so
        // the question is repeated until the reply is OK.
        const bool connected =
            !interface.empty() && waitFor([&] { return replyCodeAsUser(kOwner, isConnected) == int(VTNetRetOK); });
        EXPECT_TRUE(connected) << "the link is reported connected";
        // The service id is returned even when the link failed, so callers test the interface and
        // not the id.
        return {serviceId, connected ? interface : ""};
    }

    // The file name joins user name and uid: "root" and 0 give root_0.vtnetdb in the daemon's work
    // folder.
    QString databaseOf(const char* user, uid_t uid) const {
        return daemon_.root() + QStringLiteral("/var/vtnetmgr/%1_%2.vtnetdb").arg(user).arg(uid);
    }

    // The process id in the path gives test processes that run side by side a fifo each.
    ppptest::InjectFifo inject_{(QDir::tempPath() + QStringLiteral("/skl-inject-%1").arg(::getpid())).toStdString()};
};

TEST_F(Sessions, ALinkPastItsByteLimitEndsAtTheNextCheck) {
    const std::string serviceId = startAs(0, 20000);
    ASSERT_FALSE(serviceId.empty());
    const std::string interface = interfaceOf(serviceId);
    ASSERT_FALSE(interface.empty());

    // The status starts at 99 so that the 0 awaited at the end can only come from a notification
    // and not from the initial value.
    VTNetBaseListener listener{99, 99, nullptr};
    // Declared after the listener and so destroyed before it: the registration is removed while
    // the listener it points to still exists, also when an ASSERT leaves the test early.
    const std::unique_ptr<sc::NetworkConnection, void (*)(sc::NetworkConnection*)> handle(
        addConnectionStatusListener(serviceId.c_str(), &listener), &removeConnectionStatusListener);
    ASSERT_NE(handle, nullptr);

    // A quarter of the limit, so the link stays up while its row is examined.
    ASSERT_TRUE(inject_.sendIn(5000));
    std::optional<VTNetIfSessionData> row = settledRow(serviceId, interface, 5000);
    ASSERT_TRUE(row) << daemon_.output().toStdString();
    EXPECT_GE(row->totalBytesIn(), 5000u);
    // The start sent no time limit, so this value does not come from the request.
    EXPECT_EQ(row->timeLimit(), 3600u);
    EXPECT_EQ(row->bytesLimit(), 20000u);
    EXPECT_EQ(row->interfaceName(), QByteArray::fromStdString(interface));
    EXPECT_EQ(row->additionalInfo(), kTags);
    EXPECT_EQ(row->interfaceKind(), 1u);
    // A live session has not stopped, which the row shows as 0.
    EXPECT_DOUBLE_EQ(row->stopTime(), 0);

    // Past the limit: the first or the second check after the traffic ends the link.
    const int checksBefore = int(daemon_.output().count("Update sessions statistics..."));
    // Together with the first burst this makes 25000 bytes, past the limit of 20000.
    ASSERT_TRUE(inject_.sendIn(20000));
    const QByteArray closingLine = "Close connection for the service: " + QByteArray::fromStdString(serviceId);
    ASSERT_TRUE(daemon_.printed(closingLine));
    const QByteArray log = daemon_.output();
    EXPECT_TRUE(log.contains("Session is not valid any more. The quantity of bytes is exceeded!!!"));
    const qsizetype closing = log.indexOf(closingLine);
    // Counts the checks logged before the closing line. With 7 logged before the burst, 9 are
    // allowed: one may already have been under way when the bytes arrived, and the next must see
    // them.
    EXPECT_LE(log.left(closing).count("Update sessions statistics...") - checksBefore, 2);
    EXPECT_TRUE(waitFor([&] {
        // The listener is called from this thread's run loop, so the wait has to run it in short
        // slices; sleeping alone would not deliver the notification.
        fnd::RunLoop::current().runInMode(0.05, false);
        return listener.status == 0;
    })) << "the listener hears of the end";
    EXPECT_TRUE(waitFor([&] { return !kernelCounters(interface); }));
    EXPECT_EQ(endReasonAsUser(0, serviceId), int(VTNetEndBytesLimit)) << "kept past the link";
}

TEST_F(Sessions, ANewLimitCountsFromThenAndTheLinkIsFoundByEitherName) {
    const std::string serviceId = startAs(0);
    ASSERT_FALSE(serviceId.empty());
    const std::string interface = interfaceOf(serviceId);
    ASSERT_TRUE(inject_.sendIn(4000));
    const std::optional<VTNetIfSessionData> row = settledRow(serviceId, interface, 4000);
    ASSERT_TRUE(row);
    // The same link is known by its network interface and by the device it runs over. Both names
    // must lead to the one session.
    for (const std::string& name : {interface, std::string(device_)}) {
        SCOPED_TRACE(name);
        const Answer byName = ask(statisticsRequest({requestRecord(VTNetParamDeviceName, name.c_str())}));
        ASSERT_EQ(byName.code, 0);
        EXPECT_EQ(byName.row->sessionId(), row->sessionId());
    }

    // A byte limit below what passed already: it counts from now, so the link stays.
    const VTNetParam service = requestRecord(VTNetParamServiceID, serviceId.c_str());
    // 4000 bytes have passed already. Were the limit of 3000 held against the whole session, the
    // next check would end the link.
    EXPECT_EQ(ask(requestMessage(VTNetMsgSetProperties, 0, {service, number(VTNetParamBytesLimit, 3000)})).code, 0);
    const Answer flags =
        ask(requestMessage(VTNetMsgGetProperty, VTNetPropReplyWanted, {service}, VTNetParamConnectionFlags));
    EXPECT_EQ(flags.code, 0);
    EXPECT_EQ(flags.value1, 0u) << "the flags word is the props of the request that set the limit";
    EXPECT_EQ(ask(statisticsRequest({service})).row->bytesLimit(), 3000u);
    const int valid = int(daemon_.output().count("Session still valid"));
    // Waits for two more lines than were there: with 5 before, for the seventh. Only then does the
    // missing "exceeded" line below prove something.
    ASSERT_TRUE(daemon_.printed("Session still valid", 10000, valid + 2)) << "two checks passed with the link up";
    EXPECT_FALSE(daemon_.output().contains("The quantity of bytes is exceeded"));
    // What passes from now on counts.
    ASSERT_TRUE(inject_.sendIn(4000));
    EXPECT_TRUE(daemon_.printed("Close connection for the service: " + QByteArray::fromStdString(serviceId)));
}

TEST_F(Sessions, AnOrdinaryUsersLinkGoesToItsOwnFileInContinuousSlices) {
    const std::string serviceId = startAs(kOwner);
    ASSERT_FALSE(serviceId.empty());
    const std::string interface = interfaceOf(serviceId);
    ASSERT_FALSE(interface.empty());
    // Asks for no minimum of bytes; the point is to wait until the session's counters agree with
    // the kernel's.
    const std::optional<VTNetIfSessionData> first = settledRow(serviceId, interface, 0);
    ASSERT_TRUE(first);
    // Stores from here on find the session sampled: each writes a slice.
    const int stores = int(daemon_.output().count("Store all sessions in DB..."));
    for (int burst = 0; burst < 3; ++burst) {
        ASSERT_TRUE(inject_.sendIn(3000));
        // Waiting for one further store after each burst spreads the bursts over separate slices.
        // If 2 stores were logged before, the loop waits for the third, fourth and fifth.
        ASSERT_TRUE(daemon_.printed("Store all sessions in DB...", 10000, stores + burst + 1));
    }
    ASSERT_TRUE(settledRow(serviceId, interface, 9000));
    // A terminate signal stores the last slice of the link, which stays up.
    EXPECT_EQ(daemon_.terminate(), 0);
    // Read after the daemon has gone. The link is still up, so its counters can be set against
    // what was stored.
    const std::optional<sc::InterfaceRecord> kernel = kernelCounters(interface);
    ASSERT_TRUE(kernel);

    const QString file = databaseOf("nobody", kOwner);
    ASSERT_TRUE(QFileInfo::exists(file)) << daemon_.output().toStdString();
    // The file tells when and how much a user was connected, so neither group nor others may read
    // it; the folder is closed to them as well.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    struct stat folder {};
    ASSERT_EQ(::stat((daemon_.root() + "/var/vtnetmgr").toUtf8().constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(
        sqlite(file, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name;"),
        (QList<QStringList>{{"CONNECTIONTABLE"}, {"COSTPROFILETABLE"}, {"DISCOUNTTABLE"}, {"SESSIONTABLE"}}));

    const QList<QStringList> slices =
        sqlite(file,
               "SELECT STARTTIME, STOPTIME, TOTALBYTESIN, TOTALBYTESOUT, ADDITIONALINFO, SESSIONID, INTERFACENAME, "
               "DEVICENAME FROM SESSIONTABLE ORDER BY SESSNAPNUM;");
    // Three stores inside the loop and the one at the terminate signal.
    ASSERT_GE(slices.size(), 4);
    EXPECT_DOUBLE_EQ(slices[0][0].toDouble(), first->startTime()) << "the first slice starts with the session";
    uint64_t in = 0, out = 0;
    for (qsizetype i = 0; i < slices.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            // Compared as text, so the two times have to be stored identically and not just nearly
            // so. A gap or an overlap would lose time or count it twice.
            EXPECT_EQ(slices[i][0], slices[i - 1][1]) << "each slice starts where the one before stopped";
        }
        EXPECT_GE(slices[i][1].toDouble(), slices[i][0].toDouble());
        EXPECT_EQ(slices[i][4], kTags);
        EXPECT_EQ(slices[i][5], slices[0][5]);
        EXPECT_EQ(slices[i][6], QString::fromStdString(interface));
        EXPECT_EQ(slices[i][7], device_);
        in += slices[i][2].toULongLong();
        out += slices[i][3].toULongLong();
    }
    // The slices hold differences, so their sum must give the kernel's total exactly. A slice that
    // repeated bytes of the one before would make the sum too large.
    EXPECT_EQ(in, kernel->rxBytes) << "the slices hold every byte that passed";
    // Out, the kernel may have sent one of its own answers since the last sample.
    EXPECT_LE(out, kernel->txBytes);
    EXPECT_GE(out + kTrickle, kernel->txBytes);
    // Root's file may well exist, as long as it has no rows. The existence test comes first
    // because sqlite() reports a missing file as a failure.
    EXPECT_FALSE(QFileInfo::exists(databaseOf("root", 0)) &&
                 !sqlite(databaseOf("root", 0), "SELECT 1 FROM SESSIONTABLE;").isEmpty())
        << "no slice of the link in root's file";
}

TEST_F(Sessions, AKilledDaemonLosesNoStoredRowAndGoesOnStoring) {
    const std::string serviceId = startAs(kOwner);
    ASSERT_FALSE(serviceId.empty());
    const std::string interface = interfaceOf(serviceId);
    ASSERT_FALSE(interface.empty());
    const QString file = databaseOf("nobody", kOwner);
    // When the shell returns no row, the empty defaults make this 0, so the wait below simply goes
    // on.
    const auto rows = [&] { return sqlite(file, "SELECT count(*) FROM SESSIONTABLE;").value(0).value(0).toInt(); };
    const auto storedIn = [&] {
        return sqlite(file, "SELECT sum(TOTALBYTESIN) FROM SESSIONTABLE;").value(0).value(0).toULongLong();
    };
    // The database is first read after this line shows, since a query on a file or table that is
    // not there yet would fail the test.
    ASSERT_TRUE(daemon_.printed("Setup dependency for session"));
    ASSERT_TRUE(inject_.sendIn(3000));
    ASSERT_TRUE(waitFor([&] { return rows() >= 2 && storedIn() >= 3000; }));
    const int before = rows();
    // This is SIGKILL on Unix: the daemon cannot catch it, so no last slice is written, unlike at
    // a terminate signal.
    daemon_.process().kill();
    daemon_.process().waitForFinished(5000);

    // Not an exact comparison, because the daemon may have stored once more between the count and
    // the kill.
    EXPECT_GE(rows(), before);
    EXPECT_EQ(sqlite(file, "PRAGMA integrity_check;"), (QList<QStringList>{{"ok"}}));

    daemon_.start(daemonArguments());
    ASSERT_TRUE(daemon_.waitForSocket());
    // With the 3000 bytes from before the kill this makes the 5000 that the wait below looks for.
    ASSERT_TRUE(inject_.sendIn(2000));
    ASSERT_TRUE(waitFor([&] { return storedIn() >= 5000; })) << daemon_.output().toStdString();
    EXPECT_EQ(daemon_.terminate(), 0);
    const std::optional<sc::InterfaceRecord> kernel = kernelCounters(interface);
    ASSERT_TRUE(kernel);

    // The link taken over goes on in its stored session: its bytes are stored once, in slices
    // that follow each other across the restart.
    EXPECT_GT(rows(), before);
    EXPECT_EQ(sqlite(file, "SELECT DISTINCT SESSIONID FROM SESSIONTABLE;").size(), 1);
    // Too small a sum would mean bytes lost across the kill, too large a sum that the restarted
    // daemon counted from zero and stored the earlier bytes again.
    EXPECT_EQ(storedIn(), kernel->rxBytes);
    const QList<QStringList> slices = sqlite(file, "SELECT STARTTIME, STOPTIME FROM SESSIONTABLE ORDER BY SESSNAPNUM;");
    // The slice that spans the restart is checked like the others: it has to start where the last
    // one before the kill stopped.
    for (qsizetype i = 1; i < slices.size(); ++i) EXPECT_EQ(slices[i][0], slices[i - 1][1]) << i;
}

TEST_F(Sessions, ADaemonKilledUnderALimitTakesTheLinkOverWithItAndEndsItOnTime) {
    const std::string serviceId = startAs(kOwner, 0, 6);
    ASSERT_FALSE(serviceId.empty());
    const std::string interface = interfaceOf(serviceId);
    ASSERT_FALSE(interface.empty());
    const VTNetParam service = requestRecord(VTNetParamServiceID, serviceId.c_str());
    // A new byte limit from the owner, with flags: it counts from here on.
    ASSERT_TRUE(inject_.sendIn(4000));
    const std::optional<VTNetIfSessionData> settled = settledRow(serviceId, interface, 4000);
    ASSERT_TRUE(settled);
    const double crossing = settled->startTime() + 6;  // the 6 s count from the link's start
    // A flags word other than 0, so that reading it back after the restart shows that it was kept
    // with the limit. It is compared whole, with the reply flag in it.
    const uint16_t props = VTNetPropReplyWanted | 0x10;
    ASSERT_EQ(replyCodeAsUser(
                  kOwner, requestMessage(VTNetMsgSetProperties, props, {service, number(VTNetParamBytesLimit, 3000)})),
              0);
    // The daemon gets no chance to save anything on its way out, so the limits, the flags and the
    // start of the count must have been kept while it ran.
    daemon_.process().kill();
    daemon_.process().waitForFinished(5000);

    daemon_.start(daemonArguments());
    // The moment the restarted daemon ends the link, while the requests below ask it.
    const FirstSight closing(daemon_.root() + "/daemon-output",
                             "Close connection for the service: " + QByteArray::fromStdString(serviceId));
    ASSERT_TRUE(daemon_.waitForSocket());
    const double restarted = absoluteNow();
    const Answer statistics = ask(statisticsRequest({service}));
    ASSERT_EQ(statistics.code, 0) << daemon_.output().toStdString();
    ASSERT_TRUE(statistics.row);
    EXPECT_EQ(statistics.row->timeLimit(), 6u);
    EXPECT_EQ(statistics.row->bytesLimit(), 3000u);
    const Answer flags =
        ask(requestMessage(VTNetMsgGetProperty, VTNetPropReplyWanted, {service}, VTNetParamConnectionFlags));
    EXPECT_EQ(flags.code, 0);
    EXPECT_EQ(flags.value1, props);
    // The owner asks the limits the restarted daemon took over.
    for (const auto& [id, limit] : {std::pair{VTNetParamTimeLimit, 6u}, {VTNetParamBytesLimit, 3000u}}) {
        const QByteArray request = requestMessage(VTNetMsgGetProperty, VTNetPropReplyWanted, {service}, id);
        // The comparison is made inside the call because one int comes back from it: 0 when the
        // limit matches and the code is 0, otherwise 1.
        EXPECT_EQ(runAsUser(kOwner, [&] { return ask(request).value1 == limit && ask(request).code == 0 ? 0 : 1; }), 0)
            << "property " << id;
        EXPECT_EQ(runAsUser(kOther, [&] { return ask(request).code; }), int(VTNetRetServerError)) << "property " << id;
    }
    // The 4000 bytes from before the limit was set exceed 3000. A restarted daemon that had kept
    // the limit but not the point it counts from would end the link for bytes.
    EXPECT_FALSE(daemon_.output().contains("The quantity of bytes is exceeded"))
        << "the limit counts from when it was set";

    const std::optional<double> closed = closing.moment(15000);
    ASSERT_TRUE(closed) << daemon_.output().toStdString();
    EXPECT_TRUE(daemon_.output().contains("The limit on time is exceeded"));
    // The end comes by 2 s after the limit, or, on a machine so busy that the restart itself came
    // later, at the first checks of the restarted daemon.
    EXPECT_GE(*closed, crossing) << "not before its time";
    // If the restart is done 1 s before the limit, 2 s of lateness are allowed. If it is done 3 s
    // after the limit, the bound grows to 3 + 2 = 5 s.
    EXPECT_LE(*closed - crossing, std::max(2.0, restarted + 2 - crossing))
        << "restarted " << restarted - crossing << " s after the limit";
    EXPECT_TRUE(waitFor([&] { return !kernelCounters(interface); }));
}

// The setting of this test's network namespace for the interfaces made from now on.
class NewInterfacesSetting {
  public:
    // Keeps the old value before writing the new one, and the destructor puts it back, so later
    // tests in the same namespace start from the setting they expect. The object has to exist
    // before the link is started, because an interface takes these defaults when it is made.
    NewInterfacesSetting(const char* name, const char* value)
        : path_(QStringLiteral("/proc/sys/net/ipv6/conf/default/") + name) {
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly)) old_ = file.readAll();
        write(value);
    }
    ~NewInterfacesSetting() { write(old_); }

  private:
    void write(const QByteArray& value) const {
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly)) file.write(value);
    }
    QString path_;
    QByteArray old_;
};

TEST_F(Sessions, ADaemonKilledOnAnIdleLinkEndsItWhenItsIdleTimeIsUp) {
    // No traffic of the kernel's own (router solicitations, listener reports) ends the idleness.
    const NewInterfacesSetting noIpv6("disable_ipv6", "1");
    const std::string serviceId = startAs(kOwner, 0, 0, 6);
    ASSERT_FALSE(serviceId.empty());
    const std::string interface = interfaceOf(serviceId);
    ASSERT_FALSE(interface.empty());
    // When the link's last traffic came, as the daemon keeps it with the link (0: not kept).
    const auto idleSince = [] {
        // Reads the value from the running link and not from the daemon, so it also shows what a
        // restarted daemon can find. It relies on there being exactly one link and gives 0
        // otherwise.
        const auto links = sc::NetworkConnection::copyRunningLinks();
        const fnd::PlistValue* since = links && links->size() == 1 && links->front().clientData
                                           ? links->front().clientData->find("IdleSince")
                                           : nullptr;
        return since ? since->realValue() : 0.0;
    };
    ASSERT_TRUE(inject_.sendIn(4000));
    ASSERT_TRUE(settledRow(serviceId, interface, 4000));
    const double traffic = absoluteNow();
    // The second of tolerance allows for traffic that the daemon noticed shortly before settledRow
    // returned.
    ASSERT_TRUE(waitFor([&] { return idleSince() >= traffic - 1; })) << daemon_.output().toStdString();
    // Killed halfway through the idle time.
    ASSERT_TRUE(waitFor([&] { return absoluteNow() - idleSince() >= 3; }));
    // Taken before the kill, since the times below are measured from this last traffic and the
    // restarted daemon may write the value anew.
    const double since = idleSince();
    daemon_.process().kill();
    daemon_.process().waitForFinished(5000);
    daemon_.start(daemonArguments());
    ASSERT_TRUE(daemon_.waitForSocket());
    // Seconds since the last traffic, not a moment in time, as closed is below.
    const double restarted = absoluteNow() - since;

    const QByteArray closing = "Close connection for the service: " + QByteArray::fromStdString(serviceId);
    ASSERT_TRUE(daemon_.printed(closing, 15000)) << daemon_.output().toStdString();
    const double closed = absoluteNow() - since;
    EXPECT_TRUE(daemon_.output().contains("The idle time is exceeded"));
    // The other half of the idle time has to pass after the restart. An end right after it would
    // mean that the time so far was counted wrongly.
    EXPECT_GE(closed, 6) << "not before its time";
    // By 8 s from the last traffic; on a machine so busy that the restart itself came later, at
    // the first checks of the restarted daemon.
    EXPECT_LE(closed, std::max(8.0, restarted + 2)) << "restarted " << restarted << " s after the last traffic";
    EXPECT_TRUE(waitFor([&] { return !kernelCounters(interface); }));
}

TEST_F(Sessions, TheOwnerLearnsWhichLimitEndedTheLinkUntilTheServiceStartsAgain) {
    const NewInterfacesSetting noIpv6("disable_ipv6", "1");
    const std::string serviceId = startAs(kOwner, 0, 0, 2);
    const std::string interface = serviceId.empty() ? "" : interfaceOf(serviceId);
    ASSERT_FALSE(interface.empty());
    // A running link has no reason yet, and a service that does not exist gets the same answer,
    // not a refusal.
    EXPECT_EQ(endReasonAsUser(kOwner, serviceId), int(VTNetEndNone)) << "running";
    EXPECT_EQ(endReasonAsUser(kOwner, "no-such-service"), int(VTNetEndNone));
    ASSERT_TRUE(daemon_.printed("Close connection for the service: " + QByteArray::fromStdString(serviceId), 15000))
        << daemon_.output().toStdString();
    EXPECT_TRUE(daemon_.output().contains("The idle time is exceeded"));
    EXPECT_TRUE(waitFor([&] { return !kernelCounters(interface); }));
    EXPECT_EQ(endReasonAsUser(kOwner, serviceId), int(VTNetEndIdleTime));
    EXPECT_EQ(endReasonAsUser(0, serviceId), int(VTNetEndIdleTime)) << "root reads every link's";
    // 100 plus the code shows that the request was refused; a plain VTNetEndNone would have told
    // the other user something about the link.
    EXPECT_EQ(endReasonAsUser(kOther, serviceId), 100 + int(VTNetRetServerError)) << "another user's link";
    // Without a record that names the service the daemon has nothing to look up, and says so by
    // its own code.
    EXPECT_EQ(ask(requestMessage(VTNetMsgGetProperty, VTNetPropReplyWanted, {}, VTNetParamEndReason)).code,
              int(VTNetRetInvalidServiceID));

    // The user's own disconnect of a new link of the service ends it for no limit.
    ASSERT_TRUE(daemon_.printed("[VTNETMGR] -> The network connection is disconnected"));
    const std::string again = startAs(kOwner);
    ASSERT_EQ(again, serviceId) << "the device keeps its service";
    // The new start has cleared the idle-time reason of the link before. The same question after
    // the disconnect shows that a user's stop leaves no reason either.
    EXPECT_EQ(endReasonAsUser(kOwner, serviceId), int(VTNetEndNone));
    const QByteArray stop = requestMessage(VTNetMsgStopConnection, VTNetPropReplyWanted,
                                           {requestRecord(VTNetParamServiceID, serviceId.c_str())});
    EXPECT_EQ(replyCodeAsUser(kOwner, stop), int(VTNetRetOK));
    EXPECT_EQ(endReasonAsUser(kOwner, serviceId), int(VTNetEndNone));
}

TEST_F(Sessions, ADamagedDatabaseIsSetAsideAndTheLinkTrackedAndLimited) {
    const QString file = databaseOf("nobody", kOwner);
    // Does not begin with the header of an SQLite file, so SQLite refuses it as a database. The
    // recognisable content is compared with the copy further down.
    const QByteArray damaged = "no database at all " + QByteArray(4000, '\x5a');
    QFile writer(file);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    writer.write(damaged);
    // Closing flushes the bytes to disk before the link starts and the daemon opens the user's
    // file.
    writer.close();

    // The link must come up although its user's database cannot be used; tracking and limits do
    // not depend on the store.
    const auto [serviceId, interface] = ownersConnectedLink(20000);
    ASSERT_FALSE(interface.empty());
    ASSERT_TRUE(inject_.sendIn(25000));
    EXPECT_TRUE(daemon_.printed("Close connection for the service: " + QByteArray::fromStdString(serviceId)))
        << "the byte limit holds" << daemon_.output().toStdString();
    EXPECT_TRUE(waitFor([&] { return !kernelCounters(interface); }));

    const QStringList copies = QDir(daemon_.root() + "/var/vtnetmgr").entryList({"nobody_*.damaged-*"}, QDir::Files);
    // Exactly one copy: later stores must find the new file usable and not set it aside again.
    ASSERT_EQ(copies.size(), 1) << copies.join(' ').toStdString();
    QFile copy(daemon_.root() + "/var/vtnetmgr/" + copies[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    // Polled because the last bytes may reach the file after the interface has gone. The sum
    // covers both what came before and after the limit was crossed.
    EXPECT_TRUE(waitFor([&] {
        return sqlite(file, "SELECT sum(TOTALBYTESIN) FROM SESSIONTABLE;").value(0).value(0).toULongLong() >= 25000;
    })) << "the new file holds the link's rows";
}

// The work folder on a small file system of the test's own mount namespace, filled up before
// the link comes.
class SessionsOnAFullDisk : public Sessions {
  protected:
    void SetUp() override {
        folder_ = (daemon_.root() + "/var/vtnetmgr").toStdString();
        // Static, so that the process leaves the shared mount namespace once, however many tests
        // use the fixture. Making the mounts private keeps the small file system from spreading to
        // other namespaces.
        static const bool ownMounts =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        ASSERT_TRUE(ownMounts);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder_)));
        // Mounted before the base SetUp runs, so that what it starts finds the small file system
        // in place of the plain folder.
        ASSERT_EQ(::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k,mode=0700"), 0);
        Sessions::SetUp();
    }
    void TearDown() override {
        // The base tears down first, while the folder is still there. The lazy unmount then works
        // even if something still holds a file open in it.
        Sessions::TearDown();
        ::umount2(folder_.c_str(), MNT_DETACH);
    }
    // Fills the file system; false when it could not.
    bool fill() const {
        const int fd = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::string block(4096, 'f');
        off_t written = 0;
        // Writes blocks of 4096 bytes until a write fails; an empty file system of 256k takes at
        // most 64 of them. A short write counts with what it managed, and the next one then fails.
        for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) written += n;
        // Looked at before close, which could change errno. An error other than a full disk does
        // not count as filled.
        const bool full = errno == ENOSPC && written > 0;
        ::close(fd);
        return full;
    }
    std::string folder_;
};

TEST_F(SessionsOnAFullDisk, TheLinkIsTrackedAndLimitedAndItsRowsWrittenWhenSpaceReturns) {
    ASSERT_TRUE(fill());
    const auto [serviceId, interface] = ownersConnectedLink(40000);
    ASSERT_FALSE(interface.empty());
    ASSERT_TRUE(inject_.sendIn(5000));
    // Three stores are tried with no space left. The daemon has to keep the bytes of those slices,
    // because the sum below asks for them.
    ASSERT_TRUE(daemon_.printed("Store all sessions in DB...", 10000, 3)) << "stores fail meanwhile";
    ASSERT_TRUE(QFile::remove(QString::fromStdString(folder_ + "/filler")));
    const QString file = databaseOf("nobody", kOwner);
    // The order matters: the file must exist, then the table, and only then is the sum read.
    // sqlite() would otherwise record a failure while the daemon is still making the database.
    EXPECT_TRUE(waitFor([&] {
        return QFileInfo::exists(file) &&
               sqlite(file, "SELECT count(*) FROM sqlite_master WHERE name = 'SESSIONTABLE';") ==
                   QList<QStringList>{{"1"}} &&
               sqlite(file, "SELECT sum(TOTALBYTESIN) FROM SESSIONTABLE;").value(0).value(0).toULongLong() >= 5000;
    })) << "the bytes of the slices not written then are written now";
    ASSERT_TRUE(inject_.sendIn(40000));
    EXPECT_TRUE(daemon_.printed("Close connection for the service: " + QByteArray::fromStdString(serviceId)))
        << "the byte limit holds";
}

TEST_F(Sessions, StoredRequestsFoldTheRowsAndTheLivePart) {
    // Taken before the link starts, so that an interval from here surely includes its first slice.
    const double started = absoluteNow();
    const std::string serviceId = startAs(0);
    ASSERT_FALSE(serviceId.empty());
    const std::string interface = interfaceOf(serviceId);
    ASSERT_TRUE(inject_.sendIn(4000));
    ASSERT_TRUE(settledRow(serviceId, interface, 4000));
    // By the third store there are rows in the file, so the requests below have stored slices to
    // fold with the live part.
    ASSERT_TRUE(daemon_.printed("Store all sessions in DB...", 10000, 3));

    const Answer guid =
        ask(requestMessage(VTNetMsgGetProperty, VTNetPropReplyWanted,
                           {requestRecord(VTNetParamServiceID, serviceId.c_str())}, VTNetParamSessionGUID));
    ASSERT_EQ(guid.code, 0);
    // The text form of a GUID, 32 digits and 4 hyphens. The request for one session sends it back
    // unchanged.
    ASSERT_EQ(guid.guid.size(), 36);
    const VTNetParam service = requestRecord(VTNetParamServiceID, serviceId.c_str());
    // Ten seconds of margin on both sides make up for the fraction lost in the conversion to whole
    // seconds and for slices stored while the cases run.
    const VTNetParam from = number(VTNetParamIntervalStart, uint32_t(started) - 10);
    const VTNetParam to = number(VTNetParamIntervalEnd, uint32_t(absoluteNow()) + 10);
    // Each case is a set of records with the code it must give. An end without a start means
    // everything before that date, whereas a start without an end is refused. A valid request that
    // matches no slice gives VTNetRetNoStatistics and not an empty row.
    struct Case {
        const char* name;
        QList<VTNetParam> records;
        int code;
    } cases[] = {
        {"interval", {service, from, to}, 0},
        {"before a date", {service, to}, 0},
        {"session", {service, requestRecord(VTNetParamSessionGUID, guid.guid)}, 0},
        {"tags in another case", {service, requestRecord(VTNetParamAdditionalInfo, "work"), to}, 0},
        {"device", {requestRecord(VTNetParamDeviceName, device_), to}, 0},
        {"start without end", {service, from}, int(VTNetRetInvalidServiceID)},
        {"nothing before the start",
         {service, number(VTNetParamIntervalEnd, uint32_t(started) - 100)},
         int(VTNetRetNoStatistics)},
        {"another session",
         {service, requestRecord(VTNetParamSessionGUID, "0C9F8D1E-5B7A-4C2D-9E3F-112233445566")},
         int(VTNetRetNoStatistics)},
        {"other tags", {service, requestRecord(VTNetParamAdditionalInfo, "home"), to}, int(VTNetRetNoStatistics)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = ask(statisticsRequest(c.records));
        ASSERT_EQ(answer.code, c.code) << daemon_.output().toStdString();
        // A refused request has no row to examine; its code was all there was to check.
        if (c.code != 0) continue;
        ASSERT_TRUE(answer.row);
        // Stored slices and the live part not stored yet: all the link carried, as the session counts it.
        const std::optional<VTNetIfSessionData> live = ask(statisticsRequest({service})).row;
        ASSERT_TRUE(live);
        EXPECT_GE(answer.row->totalBytesIn(), 4000u);
        // The live row was asked for after the folded one, so it can only be equal or ahead. A
        // larger folded sum would mean that stored bytes were counted again in the live part.
        EXPECT_LE(answer.row->totalBytesIn(), live->totalBytesIn());
        EXPECT_EQ(answer.row->sessionId(), guid.guid);
        // A folded row covers a span of time and has no current speed. It does have a stop time,
        // unlike the live row, where that is 0.
        EXPECT_EQ(answer.row->speedIn(), 0);
        EXPECT_GT(answer.row->stopTime(), answer.row->startTime());
    }
    EXPECT_TRUE(daemon_.printed("We should include current(run time) statistic."));

    // Another user's file is not the requester's to read; its own is.
    EXPECT_EQ(replyCodeAsUser(kNobody, statisticsRequest({service, to, requestRecord(VTNetParamSessionUserName, "root"),
                                                          number(VTNetParamUserUID, 0)})),
              int(VTNetRetServerError));
    // The same request without root's name and uid reads the requester's own file, where this
    // service has no rows, so the answer is no statistics and not a refusal.
    EXPECT_EQ(replyCodeAsUser(kNobody, statisticsRequest({service, to})), int(VTNetRetNoStatistics));
    EXPECT_EQ(replyCodeAsUser(kNobody, statisticsRequest({service})), int(VTNetRetServerError))
        << "nor are the live counters of root's link";
}

class SessionsStoredOnRequest : public Sessions {
  protected:
    // An hour between stores keeps the timer out of the test, so the rows can be counted exactly.
    QString storeInterval() const override { return "3600"; }
};

TEST_F(SessionsStoredOnRequest, AHangUpStoresOnceAndATerminateTheLastSlice) {
    const std::string serviceId = startAs(kOwner);
    ASSERT_FALSE(interfaceOf(serviceId).empty());
    // The session has to be set up before the signal, or the hang-up would find nothing to store.
    ASSERT_TRUE(daemon_.printed("Setup dependency for session"));
    ::kill(pid_t(daemon_.process().processId()), SIGHUP);
    ASSERT_TRUE(daemon_.printed("Reconfigure session manager..."));
    const QString file = databaseOf("nobody", kOwner);
    // The one row comes from the hang-up; the terminate signal then adds the second.
    EXPECT_EQ(sqlite(file, "SELECT count(*) FROM SESSIONTABLE;"), (QList<QStringList>{{"1"}}));
    EXPECT_EQ(daemon_.terminate(), 0);
    EXPECT_EQ(sqlite(file, "SELECT count(*) FROM SESSIONTABLE;"), (QList<QStringList>{{"2"}}));
}

class SessionsNotStored : public Sessions {
  protected:
    bool notStoring() const override { return true; }
};

TEST_F(SessionsNotStored, NothingIsWrittenOnTimerHangUpOrTerminate) {
    const std::string serviceId = startAs(kOwner);
    ASSERT_FALSE(interfaceOf(serviceId).empty());
    // Seeing the line twice shows that the store timer did fire and was turned down; an empty
    // folder alone could also mean that it had not run yet.
    ASSERT_TRUE(daemon_.printed("Sessions serialization(store in DB) is DISABLED!!!", 10000, 2));
    ::kill(pid_t(daemon_.process().processId()), SIGHUP);
    ASSERT_TRUE(daemon_.printed("Reconfigure session manager..."));
    EXPECT_EQ(daemon_.terminate(), 0);
    // The session is still closed in the ordinary way, and the check below makes sure that this
    // leaves no file behind.
    EXPECT_TRUE(daemon_.output().contains("Close the session: "));
    EXPECT_EQ(QDir(daemon_.root() + "/var/vtnetmgr").entryList(QDir::Files), QStringList{});
}

// Checks so far apart that only the limit timer can end a link in time.
class SessionsBetweenChecks : public Sessions {
  protected:
    // Half a minute is longer than these tests wait for an end, so the regular check cannot be
    // what ends the link within the bound.
    QString checkInterval() const override { return "30"; }

    // Seconds from `crossing` (absolute time) to the line that ends the link; the benchmark reads
    // them from the test's report.
    double secondsToTheEnd(const std::string& serviceId, double crossing) {
        const QByteArray closing = "Close connection for the service: " + QByteArray::fromStdString(serviceId);
        // A closing line that does not come within 10 s counts as hugely late, so the caller's
        // upper bound fails without a case of its own.
        if (!daemon_.printed(closing, 10000)) return 1e9;
        // Taken once the line has been noticed in the output, so the delay of looking for it is
        // part of the result.
        const double late = absoluteNow() - crossing;
        RecordProperty("late_ms", int(late * 1000));
        return late;
    }
};

// How late an end may come on a busy machine; the benchmark measures the goal of half a second.
constexpr double kLate = 1.5;

TEST_F(SessionsBetweenChecks, ATimeLimitEndsTheLinkAtItsMoment) {
    const std::string serviceId = startAs(kOwner, 0, 3);
    ASSERT_FALSE(interfaceOf(serviceId).empty());
    // The start time comes from the session itself. Time measured from the test's own request
    // would include the dialling and make the end look late.
    const Answer statistics = ask(statisticsRequest({requestRecord(VTNetParamServiceID, serviceId.c_str())}));
    ASSERT_TRUE(statistics.row) << daemon_.output().toStdString();
    const double late = secondsToTheEnd(serviceId, statistics.row->startTime() + 3);
    EXPECT_GE(late, 0) << "not before its time";
    EXPECT_LE(late, kLate) << daemon_.output().toStdString();
    EXPECT_TRUE(daemon_.output().contains("The limit on time is exceeded"));
    EXPECT_EQ(endReasonAsUser(kOwner, serviceId), int(VTNetEndTimeLimit));
}

TEST_F(SessionsBetweenChecks, AByteLimitEndsTheLinkOnceTheCountersCrossIt) {
    const std::string serviceId = startAs(kOwner, 20000);
    const std::string interface = serviceId.empty() ? "" : interfaceOf(serviceId);
    ASSERT_FALSE(interface.empty());
    // An interface that has gone gives 0, which keeps the waits below going.
    const auto received = [&] {
        const std::optional<sc::InterfaceRecord> kernel = kernelCounters(interface);
        return kernel ? kernel->rxBytes : 0;
    };
    ASSERT_TRUE(inject_.sendIn(5000));
    // Waits on the kernel's counter and not on settledRow, since with checks 30 s apart the
    // session's own sample may be far behind.
    ASSERT_TRUE(waitFor([&] { return received() >= 5000; }));
    EXPECT_FALSE(daemon_.output().contains("The quantity of bytes is exceeded")) << "below the limit";

    ASSERT_TRUE(inject_.sendIn(20000));
    // 5000 + 20000 bytes, which is 5000 past the limit.
    ASSERT_TRUE(waitFor([&] { return received() >= 25000; }, 10000));
    // The moment all the bytes were seen, which lies somewhat after the limit was crossed. The
    // result may therefore even be negative, and only its upper bound is checked.
    const double crossed = absoluteNow();
    EXPECT_LE(secondsToTheEnd(serviceId, crossed), kLate) << daemon_.output().toStdString();
    EXPECT_TRUE(daemon_.output().contains("Session is not valid any more. The quantity of bytes is exceeded!!!"));
    EXPECT_EQ(endReasonAsUser(kOwner, serviceId), int(VTNetEndBytesLimit));
}

}  // namespace
