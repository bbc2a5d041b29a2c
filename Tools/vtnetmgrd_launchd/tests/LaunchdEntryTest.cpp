// The daemon's entry for the service manager, run in a temporary system root.
#include "DaemonFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives 0 when the path can't be examined, so a missing folder fails a comparison with 0700. The
// mask keeps the special bits as well, so they would be noticed too.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(path.toUtf8().constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Milliseconds from the next line `text` the daemon prints to the one `lines` lines later; -1
// when they did not come within the time.
qint64 spanOf(DaemonFixture& daemon, const QByteArray& text, int lines, int milliseconds) {
    // Lines already printed are counted first, so the clock starts at a fresh line and not in the
    // middle of an interval. With 2 printed and lines = 3, it waits for the 3rd, starts the clock
    // and stops at the 6th. The time limit holds for each of the two waits separately.
    const int before = int(daemon.output().count(text));
    if (!daemon.printed(text, milliseconds, before + 1)) return -1;
    QElapsedTimer span;
    span.start();
    if (!daemon.printed(text, milliseconds, before + 1 + lines)) return -1;
    return span.elapsed();
}

}  // namespace

TEST(LaunchdEntry, ChecksEveryTwoSecondsAndStoresEveryTenWithoutIntervalOptions) {
    DaemonFixture daemon;
    daemon.start({"-f", "-d"});
    ASSERT_TRUE(daemon.waitForSocket());
    // Three intervals of two seconds make 6000 ms; 5000 to 7500 leaves room for a busy machine
    // while one check too many or too few still falls outside. A wait that ran out gives -1 and
    // fails the lower bound.
    const qint64 checks = spanOf(daemon, "Update sessions data...", 3, 15000);
    EXPECT_GE(checks, 5000) << "three check intervals";
    EXPECT_LE(checks, 7500);
    // The next store may be almost ten seconds away and the one after it ten more, so each wait is
    // given 15 seconds.
    const qint64 stores = spanOf(daemon, "Synchronize sessions data with DB...", 1, 15000);
    EXPECT_GE(stores, 9000) << "one store interval";
    EXPECT_LE(stores, 11500);
    EXPECT_EQ(daemon.terminate(), 0);
}

TEST(LaunchdEntry, TerminateStopsTheCrashReporterBeforeTheExitLine) {
    DaemonFixture daemon;
    // The folder is the daemon's alone, whatever mode it had.
    ASSERT_EQ(::chmod((daemon.root() + "/var/vtnetmgr").toUtf8().constData(), 0755), 0);
    daemon.start({"-f", "-d"});
    ASSERT_TRUE(daemon.waitForSocket());
    EXPECT_EQ(modeOf(daemon.root() + "/var/vtnetmgr"), 0700u);
    EXPECT_EQ(daemon.terminate(), 0);
    // Read only after terminate() has returned, when the closing lines have been printed.
    const QByteArray out = daemon.output();
    const qsizetype stopped = out.indexOf("[DEBUG] -> *VTCrashReporter: Stopped\n");
    const qsizetype finished = out.indexOf("[EXIT] -> Daemon finished with code = 0\n");
    // indexOf gives -1 for a missing line. With the first position known to be at least 0, the
    // second check covers both a missing exit line and a wrong order.
    ASSERT_GE(stopped, 0) << out.toStdString();
    EXPECT_GT(finished, stopped) << out.toStdString();
}

TEST(LaunchdEntry, AMissingWorkFolderIsMadeForTheDaemonAlone) {
    DaemonFixture daemon;
    // Takes away the work folder in the fixture's root, so the daemon has to make it itself and
    // choose the mode.
    ASSERT_TRUE(QDir(daemon.root() + "/var/vtnetmgr").removeRecursively());
    daemon.start({});
    ASSERT_TRUE(daemon.waitForSocket()) << "the entry stays in the foreground without -f";
    EXPECT_EQ(modeOf(daemon.root() + "/var/vtnetmgr"), 0700u);
    EXPECT_EQ(daemon.terminate(), 0);
}

TEST(LaunchdEntry, AFatalStartFailurePrintsItAndEndsWith248) {
    DaemonFixture daemon;
    // A file where the dynamic store's folder belongs.
    QFile blocker(daemon.root() + "/run/skerrylink");
    // Opening for writing creates the file; a plain file under that name keeps the folder from
    // being made, even for root.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    daemon.start({"-f"});
    ASSERT_TRUE(daemon.process().waitForFinished(10000));
    EXPECT_EQ(daemon.process().exitStatus(), QProcess::NormalExit);
    // The daemon's code -8 seen as an eight-bit exit status: 256 - 8 = 248. The printed exit line
    // below shows the same code with its sign.
    EXPECT_EQ(daemon.process().exitCode(), 248);
    EXPECT_TRUE(daemon.printed("Fatal system error. Unable to establish configd session."));
    EXPECT_TRUE(daemon.printed("[EXIT] -> Daemon finished with code = -8\n"));
}

TEST(LaunchdEntry, AZeroIntervalPrintsTheUsageAndEndsWith255) {
    DaemonFixture daemon;
    daemon.start({"-t", "0"});
    ASSERT_TRUE(daemon.process().waitForFinished(10000));
    EXPECT_EQ(daemon.process().exitCode(), 255);
    EXPECT_TRUE(daemon.process().readAllStandardError().contains("Usage: " VTNETMGRD_PATH " [-t <interval>]"));
}

TEST(LaunchdEntry, ASecondInstanceIsRefused) {
    DaemonFixture first;
    first.start({});
    ASSERT_TRUE(first.waitForSocket());
    for (const QStringList& arguments : {QStringList{}, QStringList{"-f"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess second;
        // Sharing the first daemon's environment gives the second the same root and so the same
        // lock file; with another root both could run side by side.
        second.setProcessEnvironment(first.process().processEnvironment());
        second.start(VTNETMGRD_PATH, arguments);
        ASSERT_TRUE(second.waitForFinished(10000));
        EXPECT_EQ(second.exitCode(), 248);
        EXPECT_TRUE(
            second.readAllStandardError().contains("can't lock " + first.root().toUtf8() + "/run/vtnetmgr.pid"));
    }
    RawClient client;
    // Asked after both refused starts, so it also shows that neither of them removed or took over
    // the socket on its way out.
    ASSERT_TRUE(client.send(requestMessage(VTNetMsgGetProperty, 0, {}, 99)));
    EXPECT_EQ(client.receive(20).size(), 20) << "the first instance keeps its socket";
    EXPECT_EQ(first.terminate(), 0);
}
