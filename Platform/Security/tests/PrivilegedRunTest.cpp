// Privileged runs: directly as root, through the pkexec setting otherwise (tried as nobody).
#include "OtherUser.h"
#include "PrivilegedRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// A stand-in for pkexec that records its arguments, one a line.
std::string recordingPkexec(const QTemporaryDir& dir) {
    const std::string path = dir.filePath("pkexec").toStdString();
    QFile script(QString::fromStdString(path));
    script.open(QIODevice::WriteOnly);
    // "$@" leaves out the script's own path, so argv holds just the words handed to the helper.
    script.write(
        ("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " + dir.filePath("argv").toStdString() + "\n").c_str());
    script.close();
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(PrivilegedRun, RootRunsTheProgramItself) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    EXPECT_EQ(security::privilegedCommand("/bin/true", {"start"}), (std::vector<std::string>{"/bin/true", "start"}));
    EXPECT_TRUE(security::runPrivileged("/bin/true", {}));
    EXPECT_FALSE(security::runPrivileged("/bin/false", {}));
    // A missing program gives false whether the spawn call itself reports it or the child exits
    // with 127.
    EXPECT_FALSE(security::runPrivileged("/nonexistent/program", {}));
}

TEST(PrivilegedRun, OthersGoThroughPkexecWithTheProgramAndItsArguments) {
    // Qt creates the directory for its owner alone; the wider mode lets another user reach the
    // script in it and create argv there.
    QTemporaryDir dir;
    ::chmod(dir.path().toUtf8().constData(), 0777);
    const std::string pkexec = recordingPkexec(dir);
    // Returns a number so that a failure names its step: 1 the run, 2 no argv file, 3 other
    // contents than the two expected lines.
    auto check = [&] {
        ::setenv("SKL_PKEXEC", pkexec.c_str(), 1);
        if (!security::runPrivileged("/usr/lib/skerrylink/VTNetMgr", {"start"})) return 1;
        QFile argv(dir.filePath("argv"));
        if (!argv.open(QIODevice::ReadOnly)) return 2;
        return argv.readAll() == "/usr/lib/skerrylink/VTNetMgr\nstart\n" ? 0 : 3;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(check(), 0);
        return;
    }
    // As root the helper would be skipped, so the check has to run under another user.
    EXPECT_EQ(runAsUser(kNobody, check), 0);
}

}  // namespace
