// The crash reporter of the real daemon: clients that register and crash, end or are not the
// caller's, with a stand-in notifier that tells who ran it with what.
#include "DaemonFixture.h"
#include "RequestAsUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <memory>
#include <vector>

namespace {

// Registers its own pid, answers the reply's code on standard output, then waits for a line
// on standard input: "segv" crashes, anything else ends normally.
const char* const kClient = R"(
import os, socket, struct, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall(struct.pack('=HHIIII', 1, 10, 0, os.getpid(), 0, 0))
reply = s.recv(20)
print(struct.unpack('=HHIIII', reply)[2], flush=True)
if sys.stdin.readline().strip() == 'segv':
    os.kill(os.getpid(), 11)
)";

// Each test gets a daemon of its own in a fresh temporary root. Clients run as the unprivileged
// user 65534 while the daemon runs as root, so the tests can see under which user a report is
// written and the notifier is run. "state" receives the reports, "notes" the lines of the
// notifier.
class CrashReporter : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs, with no daemon started.
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to run clients as another user";
        root_ = daemon_.root();
        // QTemporaryDir makes its folder for the owner alone. Without these modes the client's
        // user could neither read client.py nor reach the socket under run.
        ASSERT_EQ(::chmod(root_.toUtf8().constData(), 0755), 0);
        ASSERT_EQ(::chmod((root_ + "/run").toUtf8().constData(), 0755), 0);
        QDir(root_).mkpath("state");
        QDir(root_).mkpath("notes");
        // The two folders are opened in different ways: the client's user owns its state folder,
        // while notes is open to everybody because the notifier appends there under whatever user
        // it is given.
        ASSERT_EQ(::chown((root_ + "/state").toUtf8().constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod((root_ + "/notes").toUtf8().constData(), 0777), 0);
        QFile client(root_ + "/client.py");
        ASSERT_TRUE(client.open(QIODevice::WriteOnly));
        client.write(kClient);
        client.close();
        QFile notifier(root_ + "/notifier");
        ASSERT_TRUE(notifier.open(QIODevice::WriteOnly));
        // Each run appends one line with user id, group id, number of arguments, first argument
        // and home, such as "65534 65534 1 4711 /nonexistent". The number of lines is therefore
        // the number of runs.
        notifier.write(
            ("#!/bin/sh\necho \"$(id -u) $(id -g) $# $1 $HOME\" >> " + root_ + "/notes/notified\n").toUtf8());
        notifier.close();
        ASSERT_EQ(::chmod((root_ + "/notifier").toUtf8().constData(), 0755), 0);
        ::setenv("SKL_CRASHDUMP_PATH", (root_ + "/notifier").toUtf8().constData(), 1);
        // start() copies the environment of this process, so the notifier's path has to be set
        // before this call to reach the daemon.
        daemon_.start({"-f", "-d"});
        ASSERT_TRUE(daemon_.waitForSocket()) << daemon_.output().toStdString();
        // Without process events the daemon cannot notice how a client ended, so there is nothing
        // to test.
        if (daemon_.output().contains("No process events")) GTEST_SKIP() << "no process events here";
    }
    void TearDown() override {
        ::unsetenv("SKL_CRASHDUMP_PATH");
        // After a skip or a failed start no daemon runs, and there is no exit code to check.
        if (daemon_.process().state() == QProcess::Running) {
            EXPECT_EQ(daemon_.terminate(), 0);
        }
    }

    // The client run as nobody, with its state folder in the temporary root; its registration code.
    int startClient(QProcess& client) {
        // setpriv and env each replace themselves with the next program, so the pid QProcess knows
        // is also the one the Python client registers with os.getpid().
        client.setProgram("setpriv");
        client.setArguments({"--reuid=65534", "--regid=65534", "--clear-groups", "env",
                             "XDG_STATE_HOME=" + root_ + "/state", "/usr/bin/python3", root_ + "/client.py",
                             QString::fromUtf8(VTNetMgrSocketPath())});
        client.start();
        // The client prints its code only after the daemon's reply, so the first output also means
        // the registration was answered. -1 stands for a client that did not start or printed
        // nothing in time; 0 is success.
        if (!client.waitForStarted(5000) || !client.waitForReadyRead(10000)) return -1;
        return client.readLine().trimmed().toInt();
    }

    DaemonFixture daemon_;
    QString root_;
};

// Follows one crash from registration through the daemon's log, the notifier's line and the report
// file to the final unregistration.
TEST_F(CrashReporter, ACrashOfARegisteredClientIsReportedUnderItsUser) {
    QProcess client;
    ASSERT_EQ(startClient(client), 0) << daemon_.output().toStdString();
    const QByteArray pid = QByteArray::number(client.processId());
    ASSERT_TRUE(daemon_.printed("*VTCrashReporter: New client is registered: " + pid));
    client.write("segv\n");
    ASSERT_TRUE(client.waitForFinished(10000));
    EXPECT_EQ(client.exitStatus(), QProcess::CrashExit) << "the process's own end is left as it was";

    ASSERT_TRUE(daemon_.printed("*VTCrashReporter: Exception(crash) report...")) << daemon_.output().toStdString();
    EXPECT_TRUE(daemon_.printed("*VTCrashReporter: python3 crashed"));
    EXPECT_TRUE(daemon_.printed("*VTCrashReporter: [EXC_BAD_ACCESS] Could not access memory. Bad memory address."));
    EXPECT_TRUE(daemon_.printed("*VTCrashReporter: Start vtcrashdump utility..."));

    // The notifier ran as the client's user, with the pid as its one argument and a home of its own.
    QFile notified(root_ + "/notes/notified");
    // The notifier is a process of its own and may write after the daemon's log line, so its file
    // is polled for up to 100 * 50 ms = 5 seconds.
    for (int i = 0; i < 100 && !notified.exists(); ++i) QThread::msleep(50);
    ASSERT_TRUE(notified.open(QIODevice::ReadOnly));
    EXPECT_EQ(notified.readAll().trimmed(), "65534 65534 1 " + pid + " /nonexistent");

    const QString folder = root_ + "/state/skerrylink/CrashReporter";
    const QStringList files = QDir(folder).entryList({"python3_*.crash"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << folder.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/" + files[0]).toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    // The mask drops the file type bits and leaves the permissions: only the crashed program's
    // user may read the report or, below, enter its folder.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    QFile report(folder + "/" + files[0]);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.contains("pid: " + pid + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("signal: 11 (SEGV)\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("time: ")) << text.toStdString();
    EXPECT_TRUE(daemon_.printed("*VTCrashReporter: Client unregistered: " + pid));
}

// 22 new reports and the old one make 23 for python3. The bound is 20, so three have to go, the
// one dated 2000 among them.
TEST_F(CrashReporter, EveryCrashKeepsItsReportUpToABoundPerProgram) {
    const QString folder = root_ + "/state/skerrylink/CrashReporter";
    // This test needs the folder before any crash. mkpath runs as root here, so both levels are
    // handed to the client's user afterwards.
    ASSERT_TRUE(QDir(root_).mkpath("state/skerrylink/CrashReporter"));
    for (const char* path : {"/state/skerrylink", "/state/skerrylink/CrashReporter"})
        ASSERT_EQ(::chown((root_ + path).toUtf8().constData(), kNobody, kNobody), 0);
    // An old report of the same program goes first; another program's reports stay.
    for (const QString name : {"python3_2000-01-01-000000.crash", "vtnetmgrd_2000-01-01-000000.crash"}) {
        QFile old(folder + "/" + name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }

    // More crashes than a program may keep reports of, all within a moment.
    constexpr int kCrashes = 22;
    // A QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < kCrashes; ++i) {
        clients.push_back(std::make_unique<QProcess>());
        ASSERT_EQ(startClient(*clients.back()), 0) << daemon_.output().toStdString();
        // Every client must be registered before the first one crashes; a crash of an unregistered
        // process would bring no notification and the count below would fall short.
        ASSERT_TRUE(daemon_.printed("*VTCrashReporter: New client is registered: " +
                                    QByteArray::number(clients.back()->processId())));
    }
    // All are told to crash before any is waited for, so that many reports fall into the same
    // second. If such reports overwrote each other, fewer than 20 files could remain.
    for (auto& client : clients) client->write("segv\n");
    for (auto& client : clients) ASSERT_TRUE(client->waitForFinished(10000));

    // The notifier runs once the report is written and the old ones are gone.
    QFile notified(root_ + "/notes/notified");
    // Yields 0 as long as the file does not exist. It is closed after each read, since an open
    // QFile cannot be opened again at the next poll.
    const auto notifications = [&] {
        if (!notified.open(QIODevice::ReadOnly)) return 0;
        const int lines = int(notified.readAll().count('\n'));
        notified.close();
        return lines;
    };
    // Waits up to 400 * 50 ms = 20 seconds for all notifications before the reports are counted.
    for (int i = 0; i < 400 && notifications() < kCrashes; ++i) QThread::msleep(50);
    ASSERT_EQ(notifications(), kCrashes) << daemon_.output().toStdString();
    const QStringList reports = QDir(folder).entryList({"python3_*.crash"}, QDir::Files, QDir::Name);
    EXPECT_EQ(reports.size(), 20) << reports.join(' ').toStdString();
    EXPECT_FALSE(reports.contains("python3_2000-01-01-000000.crash"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/vtnetmgrd_2000-01-01-000000.crash"));
}

TEST_F(CrashReporter, AClientThatEndsNormallyIsUnregisteredWithoutAReport) {
    QProcess client;
    ASSERT_EQ(startClient(client), 0);
    const QByteArray pid = QByteArray::number(client.processId());
    ASSERT_TRUE(daemon_.printed("*VTCrashReporter: New client is registered: " + pid));
    // Any line other than "segv" lets the client's script run to its end.
    client.write("bye\n");
    ASSERT_TRUE(client.waitForFinished(10000));
    // The two checks for absence below mean something only once the daemon has dealt with the
    // client's end, which this line shows.
    ASSERT_TRUE(daemon_.printed("*VTCrashReporter: Client unregistered: " + pid));
    EXPECT_FALSE(daemon_.output().contains("Exception(crash) report"));
    EXPECT_FALSE(QFileInfo::exists(root_ + "/notes/notified"));
}

// The same request is refused for nobody and accepted for root, so the answer depends on who sends
// it. The pid to watch travels in the header's value1.
TEST_F(CrashReporter, AProcessOfAnotherUserIsNotRegistered) {
    // This test runs as root: nobody may not have it watched.
    const QByteArray request = requestMessage(VTNetMsgRegisterClient, VTNetPropReplyWanted, {}, uint32_t(::getpid()));
    EXPECT_EQ(replyCodeAsUser(kNobody, request), int(VTNetRetServerError));
    // This number lies above the highest pid Linux hands out, so no process can have it.
    EXPECT_EQ(replyCodeAsUser(kNobody, requestMessage(VTNetMsgRegisterClient, VTNetPropReplyWanted, {}, 999999999)),
              int(VTNetRetServerError))
        << "nor a process that does not exist";
    EXPECT_FALSE(daemon_.output().contains("Register new client with pid: " + QByteArray::number(::getpid())));
    // Root may.
    RawClient root;
    ASSERT_TRUE(root.send(request));
    // The reply is a bare header: two 16-bit and four 32-bit fields, 2 * 2 + 4 * 4 = 20 bytes.
    const QByteArray reply = root.receive(20);
    ASSERT_EQ(reply.size(), 20);
    EXPECT_EQ(VTNetMsg::decode(reply.constData()).returnCode, 0u);
    EXPECT_TRUE(daemon_.printed("*VTCrashReporter: New client is registered: " + QByteArray::number(::getpid())));
}

}  // namespace
