// The uninstaller launcher in a temporary system root, with a stand-in for pkexec that runs the
// program it is given (or refuses) and the uninstall script installed in that root.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class Uninstaller : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the privileged copy runs as root";
        suite_ = root_.path() + "/usr/lib/skerrylink";
        ASSERT_TRUE(QDir().mkpath(suite_));
        // QFile::copy carries the permissions over, so the copies stay executable, and being made
        // by root they belong to root. They are copies, so tests may overwrite or remove them.
        ASSERT_TRUE(QFile::copy(SKL_UNINSTALLER, suite_ + "/skl_uninstaller"));
        ASSERT_TRUE(QFile::copy(UNINSTALL_SCRIPT, suite_ + "/uninstall.sh"));
        elevation("exec \"$@\"\n");
    }

    // Makes missing parent folders and replaces an existing file. The mode is set by chmod after
    // writing, so the umask has no influence. A failed ASSERT leaves only this helper; the test is
    // marked as failed but goes on.
    void write(const QString& path, const QByteArray& text, mode_t mode = 0644) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        ASSERT_EQ(::chmod(path.toUtf8().constData(), mode), 0);
    }
    void elevation(const QByteArray& body) { write(root_.path() + "/pkexec", "#!/bin/sh\n" + body, 0755); }

    // The first copy, as the user starts it from the installed suite (as nobody when asked).
    int run(const QStringList& arguments, bool asNobody = false) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SKL_ROOT", root_.path());
        env.insert("SKL_PKEXEC", root_.path() + "/pkexec");
        QProcess launcher;
        launcher.setProcessEnvironment(env);
        if (asNobody)
            launcher.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups",
                                                  suite_ + "/skl_uninstaller"} +
                                          arguments);
        else
            launcher.start(suite_ + "/skl_uninstaller", arguments);
        // Also reached when the program could not be started. out_ and log_ then still hold the
        // previous run's text.
        if (!launcher.waitForFinished(30000)) return -1000;
        out_ = launcher.readAllStandardOutput();
        log_ = launcher.readAllStandardError();
        return launcher.exitCode();
    }

    QTemporaryDir root_;
    QString suite_;
    QByteArray out_, log_;
};

TEST_F(Uninstaller, OutputInPiecesIsLoggedOnceAsOneText) {
    // The pauses make the output arrive in several reads. Without arguments the last printf prints
    // a single space, which is the one expected before _successful_; an argument handed to the
    // script would appear there and break the match.
    write(suite_ + "/uninstall.sh",
          "printf 'abc'; sleep 0.1; printf 'def'; sleep 0.1; printf 'ghi'; sleep 0.1; printf ' %s' \"$@\"\n", 0755);
    EXPECT_EQ(run({}), 0);
    // A count of exactly 1 rules out both a text split by the pieces and one logged again as each
    // piece arrives.
    EXPECT_EQ(log_.count("abcdefghi _successful_\n"), 1) << log_.toStdString();
    EXPECT_TRUE(out_.isEmpty());
}

TEST_F(Uninstaller, ARefusedRightEndsWithErrorAndAMissingElevationProgramWithMinusTwo) {
    struct Case {
        const char* name;
        QByteArray elevationBody;
        // The status as the parent sees it, cut to eight bits: -1 arrives as 255 and -2 as 254.
        int code;
        QByteArray output;
    } cases[] = {
        {"dialogue dismissed", "exit 126\n", 255, "_error_\n"},
        {"not authorised", "exit 127\n", 255, "_error_\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        elevation(c.elevationBody);
        EXPECT_EQ(run({}), c.code);
        EXPECT_EQ(out_, c.output);
        EXPECT_TRUE(log_.contains("Fatal error. Imposible to copy authorization rights")) << log_.toStdString();
    }
    ASSERT_TRUE(QFile::remove(root_.path() + "/pkexec"));
    EXPECT_EQ(run({}), 254);
    EXPECT_TRUE(out_.isEmpty());
}

TEST_F(Uninstaller, ThePrivilegedCopyRunsOnlyARootOwnedScriptWithKnownOptions) {
    // The script's only act is to print "ran", so that word in the log would prove it was started.
    write(suite_ + "/uninstall.sh", "echo ran\n", 0755);
    // The launcher itself ends with 0 here although the option was rejected; the failure is told
    // only by the log, so the exit code alone must not be taken as success.
    EXPECT_EQ(run({"--everything"}), 0);
    EXPECT_TRUE(log_.contains("Unknown option --everything")) << log_.toStdString();
    EXPECT_TRUE(log_.contains("_error_\n"));
    EXPECT_FALSE(log_.contains("ran\n"));

    // The owner is still root, only the mode changes: being writable by everyone is enough for the
    // refusal.
    ASSERT_EQ(::chmod((suite_ + "/uninstall.sh").toUtf8().constData(), 0777), 0);
    EXPECT_EQ(run({}), 0);
    EXPECT_TRUE(log_.contains("Not a trusted uninstall script")) << log_.toStdString();
    EXPECT_FALSE(log_.contains("ran\n"));
}

TEST_F(Uninstaller, TheScriptRemovesTheSuitesPathsWithoutFollowingLinksAndLeavesUsersData) {
    const QString r = root_.path();
    // The setting mixes the suite's own paths with things that must stay: another program in
    // /usr/bin, a user's profiles, and a folder outside that is reachable through a link inside
    // the suite.
    write(r + "/usr/lib/systemd/system/vtnetmgrd.service", "[Service]\n");
    write(r + "/usr/bin/other-program", "not ours\n", 0755);
    write(r + "/home/alice/.local/share/skerrylink/skerrylink.rep", "profiles\n");
    write(r + "/outside/keep", "kept\n");
    write(suite_ + "/bundles/Some.app/Contents/Info.plist", "plist\n");
    ASSERT_TRUE(QFile::link(r + "/outside", suite_ + "/bundles/link"));
    ASSERT_TRUE(QFile::link("../lib/skerrylink/skl_uninstaller", r + "/usr/bin/skl_uninstaller"));

    // The listing is anyone's: an ordinary user gets it without being asked for a right, which
    // here would be refused.
    ASSERT_EQ(::chmod(r.toUtf8().constData(), 0755), 0);
    elevation("exit 127\n");
    EXPECT_EQ(run({"--dry-run"}, true), 0) << log_.toStdString();
    EXPECT_FALSE(log_.contains("Fatal error")) << log_.toStdString();
    // The two lines are searched as one text, so the link must be listed directly before the unit.
    // Paths are printed without the temporary root, and the closing line break in these searches
    // keeps a longer path from matching a shorter one.
    const QByteArray expected = "/usr/bin/skl_uninstaller\n/usr/lib/systemd/system/vtnetmgrd.service\n";
    EXPECT_TRUE(out_.contains(expected)) << out_.toStdString();
    for (const char* path :
         {"/usr/lib/skerrylink/bundles/link\n", "/usr/lib/skerrylink/bundles/Some.app/Contents/Info.plist\n",
          "/usr/lib/skerrylink/uninstall.sh\n", "/usr/lib/skerrylink/bundles/Some.app/Contents/\n",
          "/usr/lib/skerrylink/\n"})
        EXPECT_TRUE(out_.contains(path)) << path;
    EXPECT_FALSE(out_.contains("/outside")) << "a link is not entered";
    EXPECT_FALSE(out_.contains("/home")) << out_.toStdString();
    elevation("exec \"$@\"\n");
    EXPECT_TRUE(QFile::exists(r + "/usr/lib/systemd/system/vtnetmgrd.service")) << "a dry run changes nothing";

    EXPECT_EQ(run({}), 0);
    EXPECT_TRUE(log_.contains("_successful_\n"));
    EXPECT_FALSE(QFileInfo::exists(suite_));
    // Asked with isSymLink because the link's target is gone by now: exists() follows links and
    // would call a leftover one absent.
    EXPECT_FALSE(QFileInfo(r + "/usr/bin/skl_uninstaller").isSymLink());
    EXPECT_FALSE(QFile::exists(r + "/usr/lib/systemd/system/vtnetmgrd.service"));
    EXPECT_TRUE(QFile::exists(r + "/usr/bin/other-program"));
    EXPECT_TRUE(QFile::exists(r + "/outside/keep"));
    EXPECT_TRUE(QFile::exists(r + "/home/alice/.local/share/skerrylink/skerrylink.rep"));
    EXPECT_TRUE(log_.contains("Left in place: "));
}

}  // namespace
