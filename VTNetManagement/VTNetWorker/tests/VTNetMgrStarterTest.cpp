// The daemon starter: as root it brings the real daemon up in a temporary system root; others
// hand the start-up item to pkexec. Permission checks on folders of a temporary root and home.
#include "DaemonFixture.h"
#include "OtherUser.h"
#include "VTException.h"
#include "VTNetMgrStarter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <functional>

namespace {

void writeScript(const QString& path, const QByteArray& body) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    ::chmod(path.toUtf8().constData(), 0755);
}

// Runs the body as an ordinary user: as nobody when the test runs as root. Its exit code.
int asOrdinaryUser(const std::function<int()>& body) { return ::geteuid() == 0 ? runAsUser(kNobody, body) : body(); }

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The starter counts any daemon of the machine: the body runs as the first process of a PID
// namespace of its own, with its own /proc, where it sees only its own processes. `enter` makes
// the namespaces, a mount namespace among them for that /proc. The body's exit code.
int inOwnProcessView(const std::function<bool()>& enter, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!enter()) ::_exit(200);
        const pid_t first = ::fork();  // the first process of the namespace
        if (first == 0) {
            if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) ::_exit(201);
            ::_exit(body());
        }
        int status = 0;
        ::waitpid(first, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 202);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// As root, with the console kept as takeConsole keeps it. Failures are printed there; the result
// tells whether there were any.
bool inOwnProcessView(const QByteArray& console, const std::function<void()>& body) {
    return inOwnProcessView([&] { return takeConsole(console) && ::unshare(CLONE_NEWPID) == 0; },
                            [&] {
                                body();
                                return ::testing::Test::HasFailure() ? 1 : 0;
                            }) == 0;
}

// The id maps take one write each.
bool writeOnce(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0) ::close(fd);
    return written;
}

// The namespaces for anyone: root's own, an ordinary user's inside a user namespace of its own
// in which its user and group ids stay what they are.
bool enterOwnProcessView() {
    if (::geteuid() == 0)
        return ::unshare(CLONE_NEWPID | CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) == 0 &&
           writeOnce("/proc/self/uid_map", uid + " " + uid + " 1") && writeOnce("/proc/self/setgroups", "deny") &&
           writeOnce("/proc/self/gid_map", gid + " " + gid + " 1");
}

TEST(VTNetMgrStarter, AsRootStartRunsTheStartupItemAndTheDaemonComesUp) {
    if (::geteuid() != 0) GTEST_SKIP() << "the daemon needs root";
    DaemonFixture root;  // the temporary system root
    const QString item = root.root() + "/VTNetMgr";
    writeScript(item, "[ \"$1\" = start ] && exec " VTNETMGRD_PATH "\n");
    ::setenv("SKL_STARTUP_ITEM", item.toUtf8().constData(), 1);
    EXPECT_TRUE(inOwnProcessView(root.consoleFile(), [&] {
        const auto starter = VTNetMgrStarter::defaultStarter();
        EXPECT_FALSE(starter->isValid());
        EXPECT_TRUE(starter->start());
        EXPECT_TRUE(root.waitForSocket());
        EXPECT_TRUE(starter->isValid());
        EXPECT_TRUE(starter->start()) << "a running daemon is not started again";
        QFile pidFile(root.root() + "/run/vtnetmgr.pid");
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
        ASSERT_GT(pid, 0);
        ::kill(pid, SIGTERM);
        // The daemon left its starter behind: here this process is its parent and collects its end.
        for (int i = 0; i < 500 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i) QThread::msleep(20);
        EXPECT_NE(::kill(pid, 0), 0);
    }));
    ::unsetenv("SKL_STARTUP_ITEM");
}

TEST(VTNetMgrStarter, OthersHandTheStartupItemToPkexec) {
    QTemporaryDir dir;
    ::chmod(dir.path().toUtf8().constData(), 0777);
    writeScript(dir.filePath("pkexec"),
                "for a in \"$@\"; do echo \"$a\"; done > " + dir.filePath("argv").toUtf8() + "\n");
    auto check = [&] {
        ::setenv("SKL_ROOT", dir.filePath("root").toUtf8().constData(), 1);
        ::setenv("SKL_PKEXEC", dir.filePath("pkexec").toUtf8().constData(), 1);
        ::setenv("SKL_STARTUP_ITEM", "/usr/lib/skerrylink/StartupItems/VTNetMgr/VTNetMgr", 1);
        const auto starter = VTNetMgrStarter::defaultStarter();
        if (starter->isValid()) return 4;
        if (!starter->start()) return 1;
        QFile argv(dir.filePath("argv"));
        if (!argv.open(QIODevice::ReadOnly)) return 2;
        return argv.readAll() == "/usr/lib/skerrylink/StartupItems/VTNetMgr/VTNetMgr\nstart\n" ? 0 : 3;
    };
    EXPECT_EQ(inOwnProcessView(enterOwnProcessView, [&] { return asOrdinaryUser(check); }), 0);
}

TEST(VTNetMgrStarter, TheSharedFolderIsRepairedToTheInstalledModeNeverWorldWritable) {
    QTemporaryDir root;
    ::setenv("SKL_ROOT", root.path().toUtf8().constData(), 1);
    const auto starter = VTNetMgrStarter::defaultStarter();
    const std::string folder = VTNetMgrStarter::sharedFolder();
    EXPECT_FALSE(starter->checkPermissions());
    QDir().mkpath(QString::fromStdString(folder));
    for (mode_t mode : {mode_t(0700), mode_t(0777), mode_t(01777)}) {
        ::chmod(folder.c_str(), mode);
        EXPECT_FALSE(starter->checkPermissions()) << std::oct << mode;
        EXPECT_TRUE(starter->repairPermissions());
        EXPECT_EQ(modeOf(folder), 0755u);
        EXPECT_TRUE(starter->checkPermissions());
    }
    EXPECT_THROW(starter->stop(), fnd::VTException);
    ::unsetenv("SKL_ROOT");
}

// The system's tmpfiles make the shipped entries in a temporary root: an ordinary user's start
// finds the shared folder right and asks nobody for a password.
TEST(VTNetMgrStarter, WhatTheInstallMakesNeedsNoRepairByAnOrdinaryUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "tmpfiles makes root's folders as root";
    QTemporaryDir dir;
    ::chmod(dir.path().toUtf8().constData(), 0755);
    const QString root = dir.filePath("root");
    QProcess tmpfiles;
    tmpfiles.start("systemd-tmpfiles",
                   {"--create", "--root=" + root, QStringLiteral(SKL_SOURCE_DIR "/resources/systemd/skerrylink.conf")});
    ASSERT_TRUE(tmpfiles.waitForFinished(30000));
    ASSERT_EQ(tmpfiles.exitCode(), 0) << tmpfiles.readAllStandardError().toStdString();
    const QString asked = dir.filePath("asked");
    writeScript(dir.filePath("pkexec"), "echo \"$@\" >> " + asked.toUtf8() + "\n");
    EXPECT_EQ(runAsUser(kNobody,
                        [&] {
                            ::setenv("SKL_ROOT", root.toUtf8().constData(), 1);
                            ::setenv("SKL_PKEXEC", dir.filePath("pkexec").toUtf8().constData(), 1);
                            const auto starter = VTNetMgrStarter::defaultStarter();
                            return starter->checkPermissions() && starter->repairPermissions() ? 0 : 1;
                        }),
              0);
    QFile askedFile(asked);
    EXPECT_FALSE(askedFile.open(QIODevice::ReadOnly)) << "pkexec " << askedFile.readAll().toStdString();
}

TEST(VTNetMgrStarter, TheUsersStoreFolderIsCheckedAndGivenBackToItsOwner) {
    QTemporaryDir home;
    ::chmod(home.path().toUtf8().constData(), 0777);
    auto check = [&] {
        ::setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        const auto starter = VTNetMgrStarter::defaultStarter();
        if (!starter->checkPermissionsForUser()) return 1;  // a fresh account without the folder
        const std::string folder = home.filePath("skerrylink").toStdString();
        QDir().mkpath(QString::fromStdString(folder));
        ::chmod(folder.c_str(), 0500);
        if (starter->checkPermissionsForUser()) return 2;
        if (!starter->repairPermissionsForUser() || !starter->checkPermissionsForUser()) return 3;
        if ((modeOf(folder) & 0700) != 0700) return 4;
        return 0;
    };
    EXPECT_EQ(asOrdinaryUser(check), 0);
}

TEST(VTNetMgrStarter, WhatTheUserDoesNotOwnIsNotRepaired) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a folder of another user";
    QTemporaryDir home;
    ::chmod(home.path().toUtf8().constData(), 0777);
    const std::string folder = home.filePath("skerrylink").toStdString();
    QDir().mkpath(QString::fromStdString(folder));
    ::chmod(folder.c_str(), 0755);  // root's, not writable by nobody
    EXPECT_EQ(runAsUser(kNobody,
                        [&] {
                            ::setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
                            const auto starter = VTNetMgrStarter::defaultStarter();
                            return !starter->checkPermissionsForUser() && !starter->repairPermissionsForUser() ? 0 : 1;
                        }),
              0);
    EXPECT_EQ(modeOf(folder), 0755u);
}

}  // namespace
