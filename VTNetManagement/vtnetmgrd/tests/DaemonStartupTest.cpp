// Options, the pid file and the exit codes of the daemon program.
#include "DaemonFixture.h"
#include "LocalSocket.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

// Covers a zero, a non-numeric and a negative interval, an unknown option, and zero given in the
// long form. Each must end the program by itself, with the usage on standard error.
TEST(DaemonStartup, BadOptionsPrintTheUsageAndExitMinusOne) {
    const QStringList cases[] = {
        {"-f", "-t", "0"}, {"-f", "-t", "abc"}, {"-f", "-T", "-3"}, {"-f", "-x"}, {"-f", "--session-check-interval=0"}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        DaemonFixture daemon;
        daemon.start(arguments);
        ASSERT_TRUE(daemon.process().waitForFinished(10000));
        // An exit status keeps only the low 8 bits, so -1 arrives as 255. The tests below write
        // such codes as 256 minus the number.
        EXPECT_EQ(daemon.process().exitCode(), 255);
        const QByteArray err = daemon.process().readAllStandardError();
        EXPECT_TRUE(err.contains("Usage: " VTNETMGRD_PATH
                                 " [-t <interval>] [-T <interval>] [-M] [-S] [-D] [-n] [-d]\noptions:\n"
                                 "\t-t|--session-check-interval\tsetup interval for sessions checking."));
        EXPECT_TRUE(err.contains("\t-f|--foreground\tdisable daemon. Run in foreground\n\n"));
    }
}

// Neither -M nor -d is given, so lines of those categories must be missing, while the exit line
// appears regardless. The output is read after terminate(), when it is complete. The interval of
// 0.5 also shows that fractions are accepted.
TEST(DaemonStartup, ForegroundCopiesOnlyEnabledCategoriesToStandardOutput) {
    DaemonFixture daemon;
    daemon.start({"-f", "-t", "0.5"});
    ASSERT_TRUE(daemon.waitForSocket());
    EXPECT_EQ(daemon.terminate(), 0);
    const QByteArray out = daemon.output();
    EXPECT_FALSE(out.contains("[VTNETMGR]"));
    EXPECT_FALSE(out.contains("[DEBUG]"));
    EXPECT_TRUE(out.contains("(Ver: 1.6.0) [EXIT] -> Daemon finished with code = 0\n"));
}

TEST(DaemonStartup, SocketThatCannotBeBoundEndsStartUpWithMinusEight) {
    DaemonFixture daemon;
    // A folder where the socket should be cannot be removed or bound over.
    ASSERT_TRUE(QDir(daemon.root()).mkpath("run/vtnetmgr"));
    daemon.start({"-f"});
    ASSERT_TRUE(daemon.process().waitForFinished(10000));
    EXPECT_EQ(daemon.process().exitCode(), 256 - 8);
    EXPECT_TRUE(daemon.printed("Fatal system error. Error assign a name to an unnamed socket: "));
}

TEST(DaemonStartup, UnreachableSystemConfigurationEndsStartUpWithMinusEight) {
    DaemonFixture daemon;
    // A file where the dynamic store's folder belongs.
    ASSERT_TRUE(QDir(daemon.root()).mkpath("run"));
    // A plain file under this name keeps the daemon from making or using a folder there.
    QFile blocker(daemon.root() + "/run/skerrylink");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    daemon.start({"-f"});
    ASSERT_TRUE(daemon.process().waitForFinished(10000));
    // A crash would also end the process, so the normal exit is checked apart from the code.
    EXPECT_EQ(daemon.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(daemon.process().exitCode(), 256 - 8);
    EXPECT_TRUE(daemon.printed("Fatal system error. Unable to establish configd session."));
    EXPECT_TRUE(daemon.printed("[EXIT] -> Daemon finished with code = -8\n"));
}

namespace {

// Gives 0 for a missing file as well as for content that is no number. Callers must rule out 0
// before they signal the pid, because kill() with pid 0 reaches the test's own process group.
pid_t pidInFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return pid_t(f.readAll().trimmed().toInt());
}

// For daemons that are not children of the test, which QProcess cannot wait for. Signal 0 only
// asks whether the process exists; 500 rounds of 20 ms give it 10 seconds.
bool waitUntilGone(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        if (::kill(pid, 0) != 0) return true;
        QThread::msleep(20);
    }
    return false;
}

}  // namespace

// With no -f the started process exits with 0 and the daemon lives on detached, so the pid file is
// the only way to find it.
TEST(DaemonStartup, SecondInstanceFindsThePidFileLocked) {
    if (::geteuid() != 0) GTEST_SKIP() << "the detached daemon takes root rights";
    DaemonFixture first;
    first.start({});
    ASSERT_TRUE(first.process().waitForFinished(10000)) << "the starting process detaches";
    EXPECT_EQ(first.process().exitCode(), 0);
    ASSERT_TRUE(first.waitForSocket());
    const pid_t running = pidInFile(first.root() + "/run/vtnetmgr.pid");
    ASSERT_GT(running, 0);
    EXPECT_EQ(::kill(running, 0), 0);

    // A plain QProcess rather than a second DaemonFixture, which would bring a root of its own and
    // so another pid file with no conflict.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SKL_ROOT", first.root());
    second.setProcessEnvironment(env);
    second.start(VTNETMGRD_PATH, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 256 - 3);
    const QByteArray err = second.readAllStandardError();
    EXPECT_TRUE(err.contains("can't lock " + first.root().toUtf8() + "/run/vtnetmgr.pid, otherpid may be " +
                             QByteArray::number(running)))
        << err.toStdString();
    // The failed start must not empty or rewrite the file it could not lock.
    EXPECT_EQ(pidInFile(first.root() + "/run/vtnetmgr.pid"), running) << "the running daemon keeps its pid file";

    // The fixture knows only the starting process, which has ended, so the daemon is stopped here.
    // Waiting for its end keeps it from outliving the temporary root.
    ASSERT_EQ(::kill(running, SIGTERM), 0);
    EXPECT_TRUE(waitUntilGone(running));
}

// In the foreground the daemon locks the pid file too, but a lock that is taken ends start-up with
// -8 here, against -3 for the detached start above.
TEST(DaemonStartup, ASecondForegroundInstanceLeavesTheRunningOnesSocket) {
    DaemonFixture first;
    first.start({"-f"});
    ASSERT_TRUE(first.waitForSocket());
    EXPECT_EQ(pidInFile(first.root() + "/run/vtnetmgr.pid"), pid_t(first.process().processId()));

    QProcess second;
    // Carries over SKL_ROOT, so both instances compete for the same pid file and socket.
    second.setProcessEnvironment(first.process().processEnvironment());
    second.start(VTNETMGRD_PATH, {"-f"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 256 - 8);
    EXPECT_TRUE(second.readAllStandardError().contains("can't lock " + first.root().toUtf8() + "/run/vtnetmgr.pid"));

    RawClient client;
    // Property 99 is unknown, yet the request is answered with a 20-byte header, which proves that
    // a daemon still serves the socket.
    ASSERT_TRUE(client.send(requestMessage(VTNetMsgGetProperty, 0, {}, 99)));
    EXPECT_EQ(client.receive(20).size(), 20) << "the first instance keeps its socket";
    EXPECT_EQ(first.terminate(), 0);
}

// The test process itself plays the other service. The fixture comes first because it sets the
// root in which the socket path lies, and the listener is in place before the daemon starts.
TEST(DaemonStartup, ALiveSocketOfAnotherServiceIsNotTakenOver) {
    DaemonFixture daemon;
    const std::string path = VTNetMgrSocketPath().toStdString();
    fnd::LocalListener other;
    fnd::LocalListener::Step step;
    ASSERT_TRUE(other.listen(path, 0777, 4, &step));
    daemon.start({"-f"});
    ASSERT_TRUE(daemon.process().waitForFinished(10000));
    EXPECT_EQ(daemon.process().exitCode(), 256 - 8);
    EXPECT_TRUE(daemon.printed("Fatal system error. Error assign a name to an unnamed socket: Address already in use"));
    RawClient client;
    // The listener accepts nothing; connecting works because the kernel queues the connection for
    // a listening socket.
    EXPECT_TRUE(client.isConnected()) << "the other service still answers at the path";
}

// The constructor made this folder, so it is removed again before the start. The failure has to
// reach the starting process, whose exit code and standard error are checked.
TEST(DaemonStartup, MissingWorkFolderEndsWithMinusSeven) {
    if (::geteuid() != 0) GTEST_SKIP() << "the detached daemon takes root rights";
    DaemonFixture daemon;
    ASSERT_TRUE(QDir(daemon.root() + "/var/vtnetmgr").removeRecursively());
    daemon.start({});
    ASSERT_TRUE(daemon.process().waitForFinished(10000));
    EXPECT_EQ(daemon.process().exitCode(), 256 - 7);
    EXPECT_TRUE(
        daemon.process().readAllStandardError().contains("cannot chdir(" + daemon.root().toUtf8() + "/var/vtnetmgr)"));
}

// The mode of the run folder decides how far user 65534 gets. With 0755 it cannot create the pid
// file and the daemon ends with -4, or 252. With 0777 that step succeeds and the later change to
// root fails with -5, or 251.
TEST(DaemonStartup, WithoutRootRightsTheDaemonEnds) {
    if (::geteuid() != 0) GTEST_SKIP() << "drops from root to another user";
    struct Case {
        const char* name;
        mode_t runMode;
        int code;
        const char* text;
    } cases[] = {
        {"pid file cannot be made", 0755, 256 - 4, "can't open or create "},
        {"root rights cannot be had", 0777, 256 - 5, "seteuid: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Serves only for its folders and SKL_ROOT; the daemon is started through setpriv below,
        // not through start().
        DaemonFixture daemon;
        // The temporary root is closed to other users at first, which would stop both cases before
        // the run folder's mode mattered.
        ASSERT_EQ(::chmod(daemon.root().toUtf8().constData(), 0755), 0);
        ASSERT_EQ(::chmod((daemon.root() + "/run").toUtf8().constData(), c.runMode), 0);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SKL_ROOT", daemon.root());
        process.setProcessEnvironment(env);
        // setpriv replaces itself with the daemon, so the exit code and the error text are the
        // daemon's own.
        process.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", VTNETMGRD_PATH});
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), c.code);
        EXPECT_TRUE(process.readAllStandardError().contains(c.text));
    }
}
