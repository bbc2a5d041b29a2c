// scripts/package.sh on this build tree: the package holds what "cmake --install" lays out, under
// the suite's one version; installed with apt-get where /usr, /etc and /var are laid over the
// system's for the test alone, and removed by the installed uninstall script through the package
// manager, it leaves nothing behind.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Outcome {
    int code;
    QByteArray out, err;
};

Outcome run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = {}) {
    QProcess process;
    if (!env.isEmpty()) process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(900000)) return {-1000, {}, {}};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QStringList lines(const QByteArray& text) {
    QStringList list;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty()) list << QString::fromUtf8(line);
    return list;
}

// Every file and link (also to a folder) below the folder, as absolute paths of the root the folder stands for, sorted.
QStringList filesBelow(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isDir() || it.fileInfo().isSymLink()) files << path.mid(root.size());
    }
    files.sort();
    return files;
}

}  // namespace

TEST(DebianPackage, HoldsTheInstallRulesFilesAndInstallsAndUninstallsCleanly) {
    if (::geteuid() != 0) GTEST_SKIP() << "the package installs as root";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BUILD_DIR", SKL_BINARY_DIR);
    env.insert("CMAKE_BUILD_PARALLEL_LEVEL", "5");
    const Outcome made = run(SKL_SOURCE_DIR "/scripts/package.sh", {out.path()}, env);
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    const QString package = out.filePath(QStringLiteral("skerrylink_" SKL_VERSION "_amd64.deb"));
    ASSERT_TRUE(QFile::exists(package)) << made.out.toStdString();

    const Outcome version = run("dpkg-deb", {"--field", package, "Version"});
    EXPECT_EQ(version.out.trimmed(), QByteArray(SKL_VERSION));
    const Outcome depends = run("dpkg-deb", {"--field", package, "Depends"});
    for (const char* needed : {"ppp", "polkitd", "pkexec", "libqt6core6", "libplist"})
        EXPECT_TRUE(depends.out.contains(needed)) << needed << " in " << depends.out.toStdString();

    // The same files as "cmake --install" of this tree lays out.
    QTemporaryDir staged;
    QProcessEnvironment destdir = QProcessEnvironment::systemEnvironment();
    destdir.insert("DESTDIR", staged.path());
    ASSERT_EQ(run("cmake", {"--install", SKL_BINARY_DIR}, destdir).code, 0);
    const Outcome listed = run("sh", {"-c", "dpkg-deb --fsys-tarfile \"$0\" | tar -t | sed -n 's|^\\./|/|p'", package});
    QStringList packaged;
    for (const QString& entry : lines(listed.out))
        if (!entry.endsWith('/')) packaged << entry;
    packaged.sort();
    EXPECT_EQ(packaged.join('\n').toStdString(), filesBelow(staged.path()).join('\n').toStdString());

    // Installed and uninstalled where the system's folders take the changes in layers of their own.
    QTemporaryDir layers;
    ASSERT_TRUE(layers.isValid());
    const QString script = QStringLiteral(R"(
        set -eu
        for d in usr etc var; do
            mkdir -p "$0/$d-up" "$0/$d-work"
            mount -t overlay skerrylink-package -o "lowerdir=/$d,upperdir=$0/$d-up,workdir=$0/$d-work" "/$d"
        done
        find /usr /etc -xdev | sort > "$0/before"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$1" > "$0/install.log" 2>&1
        dpkg-query -W -f='${Status} ${Version}\n' skerrylink > "$0/installed"
        test -x /usr/bin/skerrylink && test -f /usr/lib/udev/rules.d/70-skerrylink.rules
        env -u SKL_ROOT /usr/lib/skerrylink/uninstall.sh > "$0/uninstall.log" 2>&1
        dpkg-query -W -f='${Status}\n' skerrylink > "$0/after-status" 2>/dev/null || true
        find /usr /etc -xdev | sort > "$0/after"
        comm -13 "$0/before" "$0/after" > "$0/left"
    )");
    const Outcome road =
        run("unshare", {"--mount", "--propagation", "private", "sh", "-c", script, layers.path(), package});
    auto file = [&](const char* name) {
        QFile f(layers.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ASSERT_EQ(road.code, 0) << road.err.toStdString() << file("install.log").toStdString()
                            << file("uninstall.log").toStdString();
    EXPECT_EQ(file("installed").trimmed(), QByteArray("install ok installed " SKL_VERSION));
    EXPECT_TRUE(file("uninstall.log").contains("Left in place")) << file("uninstall.log").toStdString();
    EXPECT_FALSE(file("after-status").contains(" installed")) << file("after-status").toStdString();
    EXPECT_EQ(file("left"), QByteArray()) << "nothing left behind";
}
