// scripts/install.sh into a temporary DESTDIR: what its manifest lists is there with safe modes,
// the system's checkers accept the units and the desktop entries, and the uninstall script run on
// that root lists and removes exactly the manifest.
#include "StandardFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Outcome {
    int code;
    QByteArray out, err;
};

Outcome runIn(const QString& program, const QStringList& arguments, const QString& destdir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", destdir);
    env.insert("SKL_ROOT", destdir);
    env.insert("CMAKE_BUILD_PARALLEL_LEVEL", "5");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(600000)) return {-1000, {}, {}};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QSet<QString> lines(const QByteArray& text) {
    QSet<QString> set;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith('/')) set.insert(QString::fromUtf8(line));
    return set;
}

}  // namespace

TEST(InstalledLayout, InstallsTheManifestSafelyAndTheUninstallScriptRemovesExactlyIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "the suite installs as root";
    QTemporaryDir destdir;
    const QString d = destdir.path();
    const Outcome install = runIn(SKL_SOURCE_DIR "/scripts/install.sh", {SKL_BINARY_DIR}, d);
    ASSERT_EQ(install.code, 0) << install.err.toStdString();

    QFile manifestFile(d + "/usr/lib/skerrylink/install-manifest");
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const QSet<QString> manifest = lines(manifestFile.readAll());
    for (const char* path :
         {"/usr/lib/skerrylink/vtnetmgrd_launchd", "/usr/sbin/vtnetmgrd_launchd", "/usr/sbin/vtcrashdump",
          "/usr/lib/skerrylink/skl_uninstaller", "/usr/bin/skl_uninstaller", "/usr/lib/skerrylink/uninstall.sh",
          "/usr/lib/systemd/system/vtnetmgrd.service", "/usr/lib/systemd/system/skl-pppconfd.service",
          "/usr/sbin/skl-pppconfd", "/usr/lib/tmpfiles.d/skerrylink.conf", "/usr/lib/udev/rules.d/70-skerrylink.rules",
          "/usr/share/polkit-1/actions/veltrane.skerrylink.uninstaller.policy"})
        EXPECT_TRUE(manifest.contains(path)) << path;

    QStringList desktopEntries;
    for (const QString& path : manifest) {
        SCOPED_TRACE(path.toStdString());
        struct stat st {};
        ASSERT_EQ(::lstat((d + path).toUtf8().constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        if (S_ISLNK(st.st_mode)) {
            const QString target = QFileInfo(d + path).canonicalFilePath();
            EXPECT_TRUE(target.startsWith(d + "/usr/lib/skerrylink/")) << target.toStdString();
            continue;
        }
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 022, 0u) << "no group- or world-writable file";
        for (QString folder = QFileInfo(path).path(); folder != "/"; folder = QFileInfo(folder).path()) {
            struct stat f {};
            ASSERT_EQ(::stat((d + folder).toUtf8().constData(), &f), 0);
            EXPECT_EQ(f.st_mode & 022, 0u) << folder.toStdString();
        }
        if (path.endsWith(".desktop")) desktopEntries << d + path;
    }
    struct stat daemon {};
    ASSERT_EQ(::stat((d + "/usr/lib/skerrylink/vtnetmgrd_launchd").toUtf8().constData(), &daemon), 0);
    EXPECT_EQ(daemon.st_mode & 07777, 0755u);

    // The units of systemd itself that every real root holds and the unit's start depends on.
    for (const char* unit : {"sysinit.target", "basic.target", "shutdown.target"})
        ASSERT_TRUE(
            QFile::copy(QStringLiteral("/usr/lib/systemd/system/") + unit, d + "/usr/lib/systemd/system/" + unit));
    const Outcome verify = runIn("systemd-analyze",
                                 {"verify", "--root=" + d, "/usr/lib/systemd/system/vtnetmgrd.service",
                                  "/usr/lib/systemd/system/skl-pppconfd.service"},
                                 d);
    EXPECT_EQ(verify.code, 0) << verify.out.toStdString() << verify.err.toStdString();
    for (const QString& entry : desktopEntries) {
        const Outcome validate = runIn("desktop-file-validate", {entry}, d);
        EXPECT_EQ(validate.code, 0) << entry.toStdString() << validate.out.toStdString();
    }

    // The installed libraries find their frameworks' resources in the installed suite, not in the
    // build tree their fallback names.
    struct Framework {
        const char* name;
        const char* code;
        const char* resource;
    };
    for (const Framework& f : {Framework{"VTNetCore", "/usr/lib/skerrylink/vtnetmgrd", "serial-modem.xml"},
                               Framework{"VTCustomControls", "/usr/lib/skerrylink/lib/libVTCustomControls.so",
                                         "AquaBlueTransprent300.gif"}}) {
        ASSERT_TRUE(manifest.contains(f.code)) << f.code;
        const QString resources =
            QString::fromStdString(fnd::frameworkResources(f.name, (d + f.code).toStdString(), ""));
        EXPECT_EQ(resources, d + "/usr/lib/skerrylink/" + f.name + ".framework/Resources");
        EXPECT_TRUE(manifest.contains(resources.mid(d.size()) + "/" + f.resource)) << f.resource;
    }

    // Every line of the udev rule is a comment or a list of key, operator and quoted value; it links
    // the naming table's modem port.
    QFile rules(d + "/usr/lib/udev/rules.d/70-skerrylink.rules");
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    const QByteArray rulesText = rules.readAll();
    const QRegularExpression rule(
        R"re(^[A-Z_]+(\{[A-Za-z0-9_]+\})?(==|!=|=|\+=)"[^"]*"(, [A-Z_]+(\{[A-Za-z0-9_]+\})?(==|!=|=|\+=)"[^"]*")*$)re");
    for (const QByteArray& line : rulesText.split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            EXPECT_TRUE(rule.match(QString::fromUtf8(line)).hasMatch()) << line.toStdString();
    EXPECT_TRUE(rulesText.contains(R"(ENV{ID_VENDOR_ID}=="12d1", ENV{ID_USB_INTERFACE_NUM}=="00", )"
                                   R"(SYMLINK+="cu.HUAWEIMobile-Modem", GOTO="skerrylink_end")"));

    const Outcome dryRun = runIn("/bin/sh", {d + "/usr/lib/skerrylink/uninstall.sh", "--dry-run"}, d);
    ASSERT_EQ(dryRun.code, 0) << dryRun.err.toStdString();
    QSet<QString> listed = lines(dryRun.out);
    QSet<QString> folders;
    for (const QString& path : listed)
        if (path.endsWith('/')) folders.insert(path);
    listed.subtract(folders);
    EXPECT_TRUE(listed == manifest) << "listed, not installed: " << (listed - manifest).values().join(' ').toStdString()
                                    << "\ninstalled, not listed: "
                                    << (manifest - listed).values().join(' ').toStdString();

    ASSERT_TRUE(QDir().mkpath(d + "/home/alice/.config"));
    QFile userData(d + "/home/alice/.config/veltrane.skerrylink.plist");
    ASSERT_TRUE(userData.open(QIODevice::WriteOnly));
    userData.close();
    QFile foreign(d + "/usr/bin/foreign");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    const Outcome uninstall = runIn("/bin/sh", {d + "/usr/lib/skerrylink/uninstall.sh"}, d);
    EXPECT_EQ(uninstall.code, 0) << uninstall.err.toStdString();
    for (const QString& path : manifest)
        EXPECT_FALSE(QFileInfo(d + path).exists() || QFileInfo(d + path).isSymLink()) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(d + "/usr/lib/skerrylink"));
    EXPECT_TRUE(QFile::exists(d + "/usr/bin/foreign"));
    EXPECT_TRUE(QFile::exists(d + "/home/alice/.config/veltrane.skerrylink.plist"));
}
