// scripts/install.sh into a temporary DESTDIR: what its manifest lists is there with safe modes,
// the system's checkers accept the units and the desktop entries, and the uninstall script run on
// that root lists and removes exactly the manifest. The built bundles are installed as they are
// laid out, and the installed programs, started as an ordinary user where the staged /usr lies
// over the system's, find one another.
#include "StandardFolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace {

// The code is -1000 when the program did not finish and -1 before any run. Neither can be a real
// exit status, which is 0 to 255, so a check against 0 also catches both.
struct Outcome {
    int code;
    QByteArray out, err;
};

// Hands the staging folder over under both names, DESTDIR and SKL_ROOT, so that one helper serves
// the install script, the uninstall script and the system's checkers. The rest of the test's own
// environment is passed on unchanged.
Outcome runIn(const QString& program, const QStringList& arguments, const QString& destdir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", destdir);
    env.insert("SKL_ROOT", destdir);
    env.insert("CMAKE_BUILD_PARALLEL_LEVEL", "5");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // Ten minutes, since the install script may have to build first. The wait also fails when the
    // program could not be started, so a missing checker shows up as -1000 with empty output, not
    // as an error text.
    if (!process.waitForFinished(600000)) return {-1000, {}, {}};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// The suite installed into a fresh staging root that every user may read.
class StagedSuite {
  public:
    bool install() {
        // QTemporaryDir makes its folder for the owner alone. Without 0755 here the programs
        // started as uid 65534 could not reach anything below it.
        if (!stage_.isValid() || ::chmod(stage_.path().toUtf8().constData(), 0755) != 0) return false;
        // Kept in the member so that errors() can still show the script's error output after a
        // failed install. When the folder itself was unusable the outcome stays at -1 with no
        // text.
        outcome_ = runIn(SKL_SOURCE_DIR "/scripts/install.sh", {SKL_BINARY_DIR}, stage_.path());
        return outcome_.code == 0;
    }
    QString path() const { return stage_.path(); }
    std::string errors() const { return outcome_.err.toStdString(); }

  private:
    // Owns the staging root and deletes it with this object, so the suite must outlive every
    // process and path that uses path().
    QTemporaryDir stage_;
    Outcome outcome_{-1, {}, {}};
};

// A file that can't be opened reads as empty, the same as an empty file. The scan of /proc relies
// on this, because a process may end between being listed and being read.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the text stored in the link, unresolved, or a null string when the path is no link.
// readlink writes no terminating zero, so the string is built from the returned length.
QString linkTarget(const QString& path) {
    char target[4096];
    const ssize_t n = ::readlink(path.toUtf8().constData(), target, sizeof target);
    return n > 0 ? QString::fromUtf8(target, int(n)) : QString();
}

// Keeps only lines that begin with a slash, which drops blank lines and messages printed among the
// paths. As a set, two listings compare equal whatever their order or repetitions.
QSet<QString> lines(const QByteArray& text) {
    QSet<QString> set;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith('/')) set.insert(QString::fromUtf8(line));
    return set;
}

}  // namespace

// The order of the steps matters: the staged tree is examined first, then listed by the dry run,
// and removed last. The manifest is read into memory at the start because the removal takes its
// file away too.
TEST(InstalledLayout, InstallsTheManifestSafelyAndTheUninstallScriptRemovesExactlyIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "the suite installs as root";
    QTemporaryDir destdir;
    const QString d = destdir.path();
    const Outcome install = runIn(SKL_SOURCE_DIR "/scripts/install.sh", {SKL_BINARY_DIR}, d);
    ASSERT_EQ(install.code, 0) << install.err.toStdString();

    QFile manifestFile(d + "/usr/lib/skerrylink/install-manifest");
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const QSet<QString> manifest = lines(manifestFile.readAll());
    // These entries are demanded by name because the loop below checks only what the manifest
    // lists; an empty or shortened manifest would pass it unnoticed.
    for (const char* path :
         {"/usr/lib/skerrylink/vtnetmgrd_launchd", "/usr/sbin/vtnetmgrd_launchd", "/usr/sbin/vtcrashdump",
          "/usr/lib/skerrylink/skl_uninstaller", "/usr/bin/skl_uninstaller", "/usr/lib/skerrylink/uninstall.sh",
          "/usr/lib/systemd/system/vtnetmgrd.service", "/usr/lib/systemd/system/skl-pppconfd.service",
          "/usr/sbin/skl-pppconfd", "/usr/lib/tmpfiles.d/skerrylink.conf", "/usr/lib/udev/rules.d/70-skerrylink.rules",
          "/usr/share/polkit-1/actions/veltrane.skerrylink.uninstaller.policy",
          "/usr/lib/skerrylink/skl_update_installer", "/usr/share/skerrylink/update-key.pem",
          "/usr/share/polkit-1/actions/veltrane.skerrylink.updateinstaller.policy",
          "/usr/share/polkit-1/rules.d/50-skerrylink-vtnetmgrd.rules"})
        EXPECT_TRUE(manifest.contains(path)) << path;

    QStringList desktopEntries;
    for (const QString& path : manifest) {
        SCOPED_TRACE(path.toStdString());
        struct stat st {};
        // lstat looks at the link itself, so owner and kind are those of the listed entry and not
        // of what it leads to.
        ASSERT_EQ(::lstat((d + path).toUtf8().constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        if (S_ISLNK(st.st_mode)) {
            // canonicalFilePath follows the link to its end and is empty when nothing is there, so
            // a dangling link fails. A link with an absolute target such as /usr/lib/skerrylink/x
            // would resolve outside the staging root and fail as well; the links have to be
            // relative.
            const QString target = QFileInfo(d + path).canonicalFilePath();
            EXPECT_TRUE(target.startsWith(d + "/usr/lib/skerrylink/")) << target.toStdString();
            continue;
        }
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // 022 picks the write bits of group and others: 0644 & 022 is 0, while 0664 & 022 leaves
        // 020 and fails.
        EXPECT_EQ(st.st_mode & 022, 0u) << "no group- or world-writable file";
        // Climbs from the file to the top, for example /usr/lib/udev/rules.d, /usr/lib/udev,
        // /usr/lib, /usr, because whoever may write to a folder can replace the files in it
        // whatever their own modes are. It stops at "/", so the staging root's own mode is not
        // checked.
        for (QString folder = QFileInfo(path).path(); folder != "/"; folder = QFileInfo(folder).path()) {
            struct stat f {};
            ASSERT_EQ(::stat((d + folder).toUtf8().constData(), &f), 0);
            EXPECT_EQ(f.st_mode & 022, 0u) << folder.toStdString();
        }
        if (path.endsWith(".desktop")) desktopEntries << d + path;
    }
    struct stat daemon {};
    ASSERT_EQ(::stat((d + "/usr/lib/skerrylink/vtnetmgrd_launchd").toUtf8().constData(), &daemon), 0);
    // The mask keeps the set-user-id, set-group-id and sticky bits, so 04755 would fail here
    // although its ordinary permission bits are right.
    EXPECT_EQ(daemon.st_mode & 07777, 0755u);

    // The units of systemd itself that every real root holds and the unit's start depends on.
    for (const char* unit : {"sysinit.target", "basic.target", "shutdown.target"})
        ASSERT_TRUE(
            QFile::copy(QStringLiteral("/usr/lib/systemd/system/") + unit, d + "/usr/lib/systemd/system/" + unit));
    // The units are named as paths inside the root given with --root, hence without d in front.
    // The security check below gets no such root and is handed the full path d + unit.
    const Outcome verify = runIn("systemd-analyze",
                                 {"verify", "--root=" + d, "/usr/lib/systemd/system/vtnetmgrd.service",
                                  "/usr/lib/systemd/system/skl-pppconfd.service"},
                                 d);
    EXPECT_EQ(verify.code, 0) << verify.out.toStdString() << verify.err.toStdString();
    // The daemon and the controller run as root with only what they need: the system's measure of a
    // service's exposure (0 to 100) keeps them below its "unsafe".
    for (const char* unit :
         {"/usr/lib/systemd/system/vtnetmgrd.service", "/usr/lib/systemd/system/skl-pppconfd.service"}) {
        // With a threshold the tool exits non-zero when the overall exposure is higher, so the
        // exit code alone decides. --offline makes it judge the unit file itself, without a
        // service manager that has the unit loaded.
        const Outcome security = runIn("systemd-analyze", {"security", "--offline=yes", "--threshold=80", d + unit}, d);
        EXPECT_EQ(security.code, 0) << unit << "\n" << security.out.toStdString() << security.err.toStdString();
    }
    for (const QString& entry : desktopEntries) {
        const Outcome validate = runIn("desktop-file-validate", {entry}, d);
        EXPECT_EQ(validate.code, 0) << entry.toStdString() << validate.out.toStdString();
    }
    // The application's launcher shows the application's own icon, from the icon theme.
    const QRegularExpression iconLine("^Icon=(.+)$", QRegularExpression::MultilineOption);
    // The multiline option lets ^ and $ match at each line, and the first Icon line counts. An
    // entry Icon=abc leads to /usr/share/icons/hicolor/48x48/apps/abc.png in the manifest. If the
    // file or the line is missing, the captured name is empty and the path ends in "/.png", which
    // the check below reports.
    const QString icon =
        iconLine.match(QString::fromUtf8(readAll(d + "/usr/share/applications/skerrylink.desktop"))).captured(1);
    EXPECT_TRUE(manifest.contains("/usr/share/icons/hicolor/48x48/apps/" + icon + ".png")) << icon.toStdString();

    // The installed libraries find their frameworks' resources in the installed suite, not in the
    // build tree their fallback names.
    struct Framework {
        const char* name;
        // Path, within the installed root, of the program or library from whose place the lookup
        // starts.
        const char* code;
        // One file the framework's Resources folder must hold, so that finding the right but empty
        // folder is not enough.
        const char* resource;
    };
    for (const Framework& f : {Framework{"VTNetCore", "/usr/lib/skerrylink/vtnetmgrd", "serial-modem.xml"},
                               Framework{"VTCustomControls", "/usr/lib/skerrylink/lib/libVTCustomControls.so",
                                         "AquaBlueTransprent300.gif"}}) {
        ASSERT_TRUE(manifest.contains(f.code)) << f.code;
        const QString resources =
            QString::fromStdString(fnd::frameworkResources(f.name, (d + f.code).toStdString(), ""));
        // The expected folder lies below d, so an answer from the build tree or from the running
        // system fails.
        EXPECT_EQ(resources, d + "/usr/lib/skerrylink/" + f.name + ".framework/Resources");
        // The manifest holds paths without the staging root, so the length of d is cut off first:
        // d + "/usr/lib/skerrylink/..." becomes "/usr/lib/skerrylink/...".
        EXPECT_TRUE(manifest.contains(resources.mid(d.size()) + "/" + f.resource)) << f.resource;
    }

    // Every line of the udev rule is a comment or a list of key, operator and quoted value; it links
    // the naming table's modem port.
    QFile rules(d + "/usr/lib/udev/rules.d/70-skerrylink.rules");
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    const QByteArray rulesText = rules.readAll();
    // Anchored at both ends, so the whole line must fit: pairs are separated by exactly a comma
    // and one space, values hold no inner quote, and a trailing comma or a continued line fails.
    // ENV{ID_VENDOR_ID}=="12d1", GOTO="skerrylink_end" would match. Of the udev operators only ==,
    // !=, = and += are accepted, so a rule using another one needs this pattern widened.
    const QRegularExpression rule(
        R"re(^[A-Z_]+(\{[A-Za-z0-9_]+\})?(==|!=|=|\+=)"[^"]*"(, [A-Z_]+(\{[A-Za-z0-9_]+\})?(==|!=|=|\+=)"[^"]*")*$)re");
    for (const QByteArray& line : rulesText.split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            EXPECT_TRUE(rule.match(QString::fromUtf8(line)).hasMatch()) << line.toStdString();
    // The two literals join into one string, so the matches and the assignments must stand in this
    // order on one line with the same spacing.
    EXPECT_TRUE(rulesText.contains(R"(ENV{ID_VENDOR_ID}=="12d1", ENV{ID_USB_INTERFACE_NUM}=="00", )"
                                   R"(SYMLINK+="cu.HUAWEIMobile-Modem", GOTO="skerrylink_end")"));

    // Must run before the real removal, and the comparison below needs the tree still complete.
    const Outcome dryRun = runIn("/bin/sh", {d + "/usr/lib/skerrylink/uninstall.sh", "--dry-run"}, d);
    ASSERT_EQ(dryRun.code, 0) << dryRun.err.toStdString();
    QSet<QString> listed = lines(dryRun.out);
    // The script lists folders too, marked by a trailing slash. The manifest names only files and
    // links, as the loop above has checked, so the folders are taken out before comparing.
    QSet<QString> folders;
    for (const QString& path : listed)
        if (path.endsWith('/')) folders.insert(path);
    listed.subtract(folders);
    // Equality is checked in both directions, and the message prints both differences, so a
    // failure tells whether the script or the manifest has the extra path.
    EXPECT_TRUE(listed == manifest) << "listed, not installed: " << (listed - manifest).values().join(' ').toStdString()
                                    << "\ninstalled, not listed: "
                                    << (manifest - listed).values().join(' ').toStdString();

    // Two files that are not in the manifest, made only after the listing was compared: one in a
    // user's home and one beside the suite's own programs in /usr/bin. Both must survive the
    // removal.
    ASSERT_TRUE(QDir().mkpath(d + "/home/alice/.config"));
    QFile userData(d + "/home/alice/.config/veltrane.skerrylink.plist");
    ASSERT_TRUE(userData.open(QIODevice::WriteOnly));
    userData.close();
    QFile foreign(d + "/usr/bin/foreign");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    // The script is started from inside the folder it removes, as on a real system, and must still
    // reach its end with code 0.
    const Outcome uninstall = runIn("/bin/sh", {d + "/usr/lib/skerrylink/uninstall.sh"}, d);
    EXPECT_EQ(uninstall.code, 0) << uninstall.err.toStdString();
    for (const QString& path : manifest)
        EXPECT_FALSE(QFileInfo(d + path).exists() || QFileInfo(d + path).isSymLink()) << path.toStdString();
    // Checked apart from the manifest's paths, since those name no folders: an emptied folder left
    // standing would pass the loop above.
    EXPECT_FALSE(QFileInfo::exists(d + "/usr/lib/skerrylink"));
    EXPECT_TRUE(QFile::exists(d + "/usr/bin/foreign"));
    EXPECT_TRUE(QFile::exists(d + "/home/alice/.config/veltrane.skerrylink.plist"));
}

// The comparison goes one way, from the build to the installed suite: whatever the build laid out
// must be there, while additional installed entries are not reported.
TEST(InstalledLayout, TheBundlesAreInstalledAsTheBuildLaysThemOut) {
    if (::geteuid() != 0) GTEST_SKIP() << "the suite installs as root";
    StagedSuite suite;
    ASSERT_TRUE(suite.install()) << suite.errors();
    const QString built = SKL_BINARY_DIR "/bundles";
    const QString installed = suite.path() + "/usr/lib/skerrylink";
    int entries = 0;
    // Links are not followed, so a linked bundle is compared once as a link and its contents are
    // not walked again through it. QDir::System is needed for links that lead nowhere to be listed
    // at all.
    QDirIterator it(built, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Cuts off the build folder, so the same rest, such as /skerrylink.app/Contents, can be
        // put behind either root.
        const QString entry = it.next().mid(built.size());
        if (entry.startsWith("/tests/") || entry == "/tests") continue;  // the bundles only tests run
        SCOPED_TRACE(entry.toStdString());
        const QFileInfo from(built + entry), to(installed + entry);
        ++entries;
        if (from.isSymLink()) {
            ASSERT_TRUE(to.isSymLink());
            // The stored texts are compared, not the resolved targets, which would differ in any
            // case because the two trees lie under different roots.
            EXPECT_EQ(linkTarget(to.filePath()), linkTarget(from.filePath()));
            EXPECT_TRUE(to.exists()) << "the link leads to an installed sibling";
        } else {
            ASSERT_TRUE(to.exists());
            // Only presence and kind are compared here, not contents.
            EXPECT_EQ(to.isDir(), from.isDir());
        }
    }
    // A missing or nearly empty bundles folder would leave the loop with nothing to compare and
    // the test passing; this count prevents it.
    EXPECT_GT(entries, 100);
}

// The application, started as nobody from the installed suite with the installed daemon running
// (as its unit starts it, as root), finds and starts the installed configurator through its
// bundle's link; the shared folder the tmpfiles entry makes needs no repair, so nobody is asked for
// a password and nothing fatal is logged.
TEST(InstalledLayout, TheInstalledApplicationStartsTheInstalledConfiguratorForAnOrdinaryUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "the suite installs as root";
    StagedSuite suite;
    ASSERT_TRUE(suite.install()) << suite.errors();
    const QString stage = suite.path();
    // The other paths by which the installed programs find their siblings.
    for (const char* path :
         {"/usr/bin/skl_menuextra_server", "/usr/sbin/vtcrashdump", "/usr/bin/VTSKLSupportInfoAgent",
          "/usr/lib/skerrylink/skl-ppp-ip-up", "/usr/lib/skerrylink/skl-ppp-ip-down",
          "/usr/lib/skerrylink/skl_device_observer.app/Contents/Resources/VTSKLMenuExtra.menu",
          "/usr/lib/skerrylink/VTSKLSupportInfoAgent.app/Contents/MacOS/VTSKLSupportInfoAgent",
          "/usr/lib/skerrylink/skerrylink.app/Contents/MacOS/SKLConfigurator.app/Contents/MacOS/"
          "SKLConfigurator",
          "/usr/lib/skerrylink/SKLConfigurator.app/Contents/Resources/Specific/VTConfigProxyTool.app/"
          "Contents/MacOS/VTConfigProxyTool"})
        EXPECT_TRUE(QFileInfo(stage + path).isExecutable() || QFileInfo(stage + path).isDir()) << path;

    // Two roots are in play: the staged suite supplies the programs, while the folder "root" in
    // here is the system root they work in, named by SKL_ROOT. It has to be opened to others, as
    // uid 65534 must pass through it to its home.
    QTemporaryDir work;
    ASSERT_EQ(::chmod(work.path().toUtf8().constData(), 0755), 0);
    const QString root = work.filePath("root");
    ASSERT_TRUE(QDir().mkpath(root + "/var/vtnetmgr") && QDir().mkpath(root + "/run/lock"));
    // The target is relative, so /var/run leads to this root's own run folder and not to the one
    // of the running system.
    ASSERT_TRUE(QFile::link("../run", root + "/var/run"));
    const Outcome tmpfiles =
        runIn("systemd-tmpfiles", {"--create", "--root=" + root, stage + "/usr/lib/tmpfiles.d/skerrylink.conf"}, stage);
    ASSERT_EQ(tmpfiles.code, 0) << tmpfiles.err.toStdString();
    const QString home = work.filePath("home");
    // The home comes before the runtime folder inside it. Both are made by root, so they are given
    // to uid 65534, and 0700 is what XDG_RUNTIME_DIR requires.
    for (const QString& folder : {home, home + "/runtime"}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chown(folder.toUtf8().constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(folder.toUtf8().constData(), 0700), 0);
    }
    const QString console = work.filePath("console");
    // Creates the empty file; the temporary QFile closes it again at the end of the statement.
    QFile(console).open(QIODevice::WriteOnly);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SKL_ROOT", root);
    // Matters only in a build with AddressSanitizer, where leak reports at exit would add to the
    // output and change exit codes.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    // Keeps the programs off the session bus of whoever runs the tests; the application gets a bus
    // of its own from dbus-run-session.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    // The processes of this run: those that the system root of this case names.
    const QByteArray marker = "SKL_ROOT=" + root.toUtf8();
    // Finds processes by their starting environment, which children inherit, so helpers started
    // indirectly are found too. The entry is compared whole, so a root whose path merely begins
    // alike does not match, and the test itself is not found because only its children get the
    // variable. An empty command means any name. The kernel cuts comm to 15 characters, which
    // "SKLConfigurator" just fits; a longer name would never match.
    const auto ours = [&](const QString& command) {
        QList<pid_t> found;
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
            if (pid.toInt() <= 0) continue;
            const QString comm = QString::fromUtf8(readAll("/proc/" + pid + "/comm")).trimmed();
            if ((command.isEmpty() || comm == command) &&
                readAll("/proc/" + pid + "/environ").split('\0').contains(marker))
                found << pid_t(pid.toInt());
        }
        return found;
    };
    const QString runner = SKL_SOURCE_DIR "/Tools/skl_uninstaller/tests/in-installed-suite.sh";
    QProcess daemon, app;
    // Whatever happens, none of them outlives the case.
    struct EndOfRun {
        // Declared after the two QProcess objects and the work folder, so it is destroyed before
        // them, also when an ASSERT leaves the case early. The processes are dead before their
        // files are deleted.
        std::function<QList<pid_t>(const QString&)> processes;
        ~EndOfRun() {
            for (pid_t pid : processes(QString())) ::kill(pid, SIGKILL);
        }
    } endOfRun{ours};
    daemon.setProcessEnvironment(env);
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.start(runner, {stage, console, "/usr/sbin/vtnetmgrd_launchd"});  // as its unit starts it
    ASSERT_TRUE(daemon.waitForStarted(10000));

    // The daemon has its own copy of the environment by now, so these user folders reach only the
    // application.
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_STATE_HOME", home + "/state");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    // With merged channels the error output lands in this file as well. It can be read while the
    // application runs, which the wait below depends on.
    app.setStandardOutputFile(work.filePath("skerrylink.log"));
    // The application is started only once the daemon's socket exists; otherwise it could find no
    // daemon to talk to and the outcome would depend on timing.
    QDeadlineTimer socketDeadline(60000);
    while (!QFileInfo::exists(root + "/run/vtnetmgr") && !socketDeadline.hasExpired()) QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(root + "/run/vtnetmgr")) << daemon.readAll().toStdString();
    // The runner itself still starts as root; setpriv drops to uid 65534 only for what follows it.
    // The bus is started after that, so it belongs to the same user as the application.
    app.start(runner, {stage, console, "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                       "dbus-run-session", "--", "/usr/bin/skerrylink"});
    ASSERT_TRUE(app.waitForStarted(10000));

    QDeadlineTimer deadline(120000);
    // Checked every 100 ms for at most two minutes. A logged launch failure ends the wait at once,
    // so a broken link doesn't cost the full time.
    while (ours("SKLConfigurator").isEmpty() && app.state() == QProcess::Running && !deadline.hasExpired() &&
           !readAll(work.filePath("skerrylink.log")).contains("can't be launched"))
        QThread::msleep(100);
    const QList<pid_t> configurators = ours("SKLConfigurator");
    const QByteArray log = readAll(work.filePath("skerrylink.log"));
    // Exactly one: none means the start failed, and two would mean it was started twice.
    ASSERT_EQ(configurators.size(), 1) << log.toStdString();
    // The command line begins with the path used for the start, which shows that the way led
    // through the application's bundle and not to the other installed copy. It has no staging
    // prefix because the staged /usr lies over the system's.
    EXPECT_TRUE(readAll(QStringLiteral("/proc/%1/cmdline").arg(configurators.front()))
                    .startsWith("/usr/lib/skerrylink/skerrylink.app/Contents/MacOS/SKLConfigurator.app/Contents/MacOS/"
                                "SKLConfigurator"));
    EXPECT_TRUE(log.contains("SKLConfigurator hint:")) << log.toStdString();
    // Both spellings are searched because the programs' own messages use "Imposible".
    for (const char* unwanted : {"can't be launched", "Fatal", "Imposible", "Impossible"})
        EXPECT_FALSE(log.contains(unwanted)) << unwanted << "\n" << log.toStdString();
}
