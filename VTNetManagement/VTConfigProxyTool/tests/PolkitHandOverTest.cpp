// The hand-over on the installed suite through a real polkit, as ordinary users: the account that
// the administrator's rule grants the tool's action has the installed tool write the dial-up
// configuration as root, also from a copy of the tool in its own folders; an account without the
// right gets nothing written, and the action asks the administrator every time.
#include "DialupConfiguration.h"
#include "PrivatePolkit.h"
#include "ScTestRoot.h"
#include "ToolFixture.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>

namespace proxytool {
namespace {

constexpr const char* kAction = "veltrane.skerrylink.configproxytool";
constexpr const char* kGranted = "skltest";  // the suite's test account, made by scripts/test.sh
constexpr const char* kNotGranted = "nobody";
constexpr const char* kPort = "HUAWEIMobile-Modem";

struct Account {
    uid_t uid;
    gid_t gid;
};

Account account(const char* name) {
    const passwd* entry = ::getpwnam(name);
    return entry ? Account{entry->pw_uid, entry->pw_gid} : Account{uid_t(-1), gid_t(-1)};
}

uid_t ownerOf(const QString& path) {
    struct stat st {};
    return ::stat(path.toUtf8().constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

class PolkitHandOver : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(account(kGranted).uid, uid_t(-1)) << "no account " << kGranted << ": run scripts/test.sh";
        unsetenv("SKL_ROOT");  // the system's own paths, in the private namespace
        std::string error;
        ASSERT_TRUE(polkit_.start(kGranted, kAction, &error)) << error;
        ASSERT_TRUE(polkit_.linkSerialPort(kPort, &error)) << error;
    }

    // `tool sendProfile -` run by the account with a home of its own, as the configurator runs it.
    ToolRun handOver(const char* name, const QString& tool) {
        const Account user = account(name);
        EXPECT_EQ(::chown(home_.path().toUtf8().constData(), user.uid, user.gid), 0);
        QProcessEnvironment environment;
        environment.insert("PATH", "/usr/bin:/bin");
        environment.insert("HOME", home_.path());
        environment.insert("XDG_DATA_HOME", home_.filePath("data"));
        // The machine's setting that takes the card's pseudo-terminal for a modem, as the user's
        // session has it.
        environment.insert("SKL_ALLOW_PTY_MODEM", "1");
        for (const char* sanitizer : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(sanitizer)) environment.insert(sanitizer, qEnvironmentVariable(sanitizer));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start("setpriv", {QString("--reuid=") + name, QString("--regid=%1").arg(user.gid), "--clear-groups", "--",
                              tool, "sendProfile", "-"});
        ToolRun outcome;
        if (!run.waitForStarted()) return outcome;
        run.write(QByteArray::fromStdString(joinFields(soundFields())));
        run.closeWriteChannel();
        if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit) return outcome;
        outcome.exitCode = run.exitCode();
        outcome.errorText = run.readAllStandardError().toStdString();
        return outcome;
    }
    // A copy of the tool that the user owns, as a copy in the user's folders would be.
    QString usersCopy(const char* name) {
        const QString copy = home_.filePath("VTConfigProxyTool");
        const Account user = account(name);
        EXPECT_TRUE(QFile::copy(VTCONFIGPROXYTOOL, copy));
        EXPECT_EQ(::chown(copy.toUtf8().constData(), user.uid, user.gid), 0);
        EXPECT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return copy;
    }
    // The files of the user's own part, with their owners.
    QStringList usersFiles() const {
        QStringList files;
        QDirIterator it(home_.filePath("data"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files << path.mid(home_.path().size()) + " " + QString::number(ownerOf(path));
        }
        return files;
    }
    void expectTheSystemPartWrittenByRoot() {
        const DialupFiles files = dialupFilesFor(kPort);
        EXPECT_EQ(polkit_.writtenBelow("/etc").filter("skerrylink-").join(' ').toStdString(),
                  files.peerPath + " " + files.chatPath);
        const QStringList var = polkit_.writtenBelow("/var");
        EXPECT_TRUE(var.contains("/var/lib/vtnetcore/preferences.plist")) << var.join(' ').toStdString();
        for (const std::string& path :
             {files.chatPath, files.peerPath, std::string("/var/lib/vtnetcore/preferences.plist")})
            EXPECT_EQ(ownerOf(QString::fromStdString(path)), 0u) << path;
        EXPECT_EQ(fileContent(files.chatPath), chatScript(soundFields()));
        const std::string peer = fileContent(files.peerPath);
        EXPECT_NE(peer.find("\n/dev/cu.HUAWEIMobile-Modem\n"), std::string::npos) << peer;
        std::string system;
        for (const std::string& path :
             {files.chatPath, files.peerPath, std::string("/var/lib/vtnetcore/preferences.plist")})
            system += fileContent(path);
        for (const char* secret : {"tm-secret", "tm-user", "0815"}) EXPECT_EQ(system.find(secret), std::string::npos);
    }

    PrivatePolkit polkit_;
    QTemporaryDir home_;
};

TEST_F(PolkitHandOver, TheGrantedAccountHasTheInstalledToolWriteTheSystemPart) {
    const ToolRun run = handOver(kGranted, VTCONFIGPROXYTOOL_INSTALLED);
    ASSERT_EQ(run.exitCode, 0) << run.errorText;
    expectTheSystemPartWrittenByRoot();
    // The user's profile is the user's own.
    const QStringList own = usersFiles();
    EXPECT_FALSE(own.isEmpty());
    EXPECT_EQ(own.filter(QString(" %1").arg(account(kGranted).uid)), own);
}

TEST_F(PolkitHandOver, ACopyInTheUsersFoldersHandsOverToTheInstalledTool) {
    // The action names the installed tool alone: were the copy run as root, polkit would refuse.
    const ToolRun run = handOver(kGranted, usersCopy(kGranted));
    ASSERT_EQ(run.exitCode, 0) << run.errorText;
    expectTheSystemPartWrittenByRoot();
}

TEST_F(PolkitHandOver, AnAccountWithoutTheRightGetsNothingWritten) {
    const ToolRun run = handOver(kNotGranted, VTCONFIGPROXYTOOL_INSTALLED);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errorText.find("VTConfigProxyTool: the administrator did not authorise writing the dial-up "
                                 "configuration"),
              std::string::npos)
        << run.errorText;
    EXPECT_EQ(polkit_.writtenBelow("/etc").filter("skerrylink-").join(' ').toStdString(), "");
    EXPECT_EQ(polkit_.writtenBelow("/var").join(' ').toStdString(), "");
    EXPECT_EQ(usersFiles().join(' ').toStdString(), "");
}

TEST_F(PolkitHandOver, TheActionAsksTheAdministratorEveryTimeForTheInstalledTool) {
    QProcess query;
    query.start("pkaction", {"--verbose", "--action-id", kAction});
    ASSERT_TRUE(query.waitForFinished(30000));
    const QString details = QString::fromUtf8(query.readAllStandardOutput());
    for (const char* line :
         {"implicit any:      auth_admin\n", "implicit inactive: auth_admin\n", "implicit active:   auth_admin\n"})
        EXPECT_TRUE(details.contains(line)) << line << "\n" << details.toStdString();
    EXPECT_TRUE(details.contains(QString("org.freedesktop.policykit.exec.path -> ") + VTCONFIGPROXYTOOL_INSTALLED))
        << details.toStdString();
    EXPECT_TRUE(QFileInfo(VTCONFIGPROXYTOOL_INSTALLED).isExecutable());
    EXPECT_EQ(ownerOf(VTCONFIGPROXYTOOL_INSTALLED), 0u);
}

}  // namespace
}  // namespace proxytool
