/*
 * Builds real files with chosen owners, modes and places, then asks isTrustedConnectScript about
 * each against one scripts folder. One script meets the conditions, and each other case departs
 * from it in a single way, so a wrong answer points at one rule. The folder's own mode is changed
 * last, because the table of cases relies on it being 0755.
 */
#include "VTNetConnectCommandSrv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(VTNetConnectCommandSrv, ConnectScriptsAreTakenOnlyFromRootsScriptsFolder) {
    // Files made here must belong to root, and the chown below needs root as well.
    if (::geteuid() != 0) GTEST_SKIP() << "the trusted scripts are root's";
    QTemporaryDir dir;
    const QString folder = dir.filePath("scripts");
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(folder.toUtf8().constData(), 0755);
    // The mode is set by chmod after the file is written, since the umask would otherwise decide
    // it.
    auto script = [&](const QString& path, mode_t mode) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ABORT BUSY\n");
        f.close();
        ::chmod(path.toUtf8().constData(), mode);
        return path.toStdString();
    };
    const std::string good = script(folder + "/modem.chat", 0644);
    const std::string groupWritable = script(folder + "/group.chat", 0664);
    // Same owner and mode as the accepted script, so only its location can rule it out, whether it
    // is named directly, through the link or with "..".
    const std::string outside = script(dir.filePath("outside.chat"), 0644);
    const QString link = folder + "/link.chat";
    ASSERT_TRUE(QFile::link(QString::fromStdString(outside), link));
    const std::string other = script(folder + "/other.chat", 0644);
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);

    struct Case {
        const char* name;
        std::string path;
        bool trusted;
    } cases[] = {
        {"root's script in the folder", good, true},
        {"group-writable", groupWritable, false},
        {"outside the folder", outside, false},
        {"link out of the folder", link.toStdString(), false},
        {"climbing out", folder.toStdString() + "/../outside.chat", false},
        {"owned by another user", other, false},
        {"missing", folder.toStdString() + "/none.chat", false},
        {"the folder itself", folder.toStdString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VTNetConnectCommandSrv::isTrustedConnectScript(c.path, folder.toStdString()), c.trusted);
    }
    ::chmod(folder.toUtf8().constData(), 0777);
    EXPECT_FALSE(VTNetConnectCommandSrv::isTrustedConnectScript(good, folder.toStdString()))
        << "a folder anyone may write to trusts nothing";
}
