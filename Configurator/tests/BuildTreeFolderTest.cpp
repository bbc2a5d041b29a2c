// The test folders under the build tree: a killed run's folder goes at the next start, one of a
// run that still goes stays, and each goes with its test.
#include "BuildTreeFolder.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <csignal>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using configuratortest::BuildTreeFolder;

// A run in a process of its own that makes its folder, fills it and waits to be killed.
struct FolderRun {
    pid_t pid = -1;
    QString folder;

    bool start() {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return false;
        pid = ::fork();
        if (pid == 0) {
            ::close(pipeEnds[0]);
            BuildTreeFolder made;
            QFile copy(made.filePath(QStringLiteral("bundle-copy")));
            copy.open(QIODevice::WriteOnly);
            copy.write(QByteArray(1 << 20, 'x'));
            copy.close();
            const std::string path = made.path().toStdString() + "\n";
            if (::write(pipeEnds[1], path.data(), path.size()) != ssize_t(path.size())) ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        std::string line;
        char c = 0;
        while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(pipeEnds[0]);
        folder = QString::fromStdString(line);
        return pid > 0 && !folder.isEmpty();
    }
    void kill() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

TEST(BuildTreeFolder, AKilledRunsFolderGoesAtTheNextStartAndOneStillInUseStays) {
    FolderRun killed, running;
    ASSERT_TRUE(killed.start());
    ASSERT_TRUE(running.start());
    EXPECT_TRUE(killed.folder.startsWith(QStringLiteral(SKL_BINARY_DIR "/Testing/"))) << killed.folder.toStdString();
    killed.kill();
    ASSERT_TRUE(QFileInfo::exists(killed.folder + QStringLiteral("/bundle-copy")));

    QString own;
    {
        BuildTreeFolder next;
        ASSERT_TRUE(next.isValid());
        own = next.path();
        EXPECT_FALSE(QFileInfo::exists(killed.folder)) << "the killed run's folder is gone";
        EXPECT_TRUE(QFileInfo::exists(running.folder + QStringLiteral("/bundle-copy"))) << "the running one's stays";
    }
    EXPECT_FALSE(QFileInfo::exists(own)) << "a folder goes with its test";
    running.kill();
    BuildTreeFolder last;
    EXPECT_FALSE(QFileInfo::exists(running.folder));
}

}  // namespace
