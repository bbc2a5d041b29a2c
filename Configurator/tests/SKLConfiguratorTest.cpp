// The real program, started offscreen on a copy of its bundle, with the home and XDG
// folders in a temporary folder. Modal questions are answered by the program's log
// responder, whose log the cases read.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

class SKLConfiguratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(copyFolder(qEnvironmentVariable("SKL_CONFIGURATOR_BUNDLE"), bundle()));
        for (const char* sub : {"home", "data", "config", "root"}) QDir(dir.path()).mkdir(QString::fromLatin1(sub));
    }
    void TearDown() override {
        // Lets the temporary folder be removed after a read-only case.
        QFile::setPermissions(resources(), QFile::permissions(resources()) | QFileDevice::WriteOwner);
    }

    static bool copyFolder(const QString& from, const QString& to) {
        if (!QDir().mkpath(to)) return false;
        for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString target = to + QLatin1Char('/') + entry.fileName();
            if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target)) return false;
        }
        return true;
    }

    QString bundle() const { return dir.path() + QStringLiteral("/SKLConfigurator.app"); }
    QString resources() const { return bundle() + QStringLiteral("/Contents/Resources"); }
    QString specific() const { return resources() + QStringLiteral("/Specific"); }
    QString data() const { return dir.path() + QStringLiteral("/data"); }
    QString privateSpecific() const { return data() + QStringLiteral("/skerrylink/.Configurator/Resources/Specific"); }
    QString log() const { return dir.path() + QStringLiteral("/modal.log"); }

    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs the program to its end; as another user when asked (root only).
    int run(bool asNobody = false) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path() + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("SKL_ROOT"), dir.path() + QStringLiteral("/root"));
        env.insert(QStringLiteral("SKL_MODAL_LOG"), log());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // One serial port, of a kind that is never a modem.
        env.insert(QStringLiteral("SKL_EXTRA_SERIAL_PORTS"), QStringLiteral("/dev/null=Bluetooth-PDA-Sync"));
        process.setProcessEnvironment(env);
        const QString program = bundle() + QStringLiteral("/Contents/MacOS/SKLConfigurator");
        if (asNobody)
            process.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(kNobody),
                                                      QStringLiteral("--regid=%1").arg(kNobody),
                                                      QStringLiteral("--clear-groups"), program});
        else
            process.start(program, {});
        if (!process.waitForFinished(90000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        output = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    QTemporaryDir dir;
    QByteArray output;
};

TEST_F(SKLConfiguratorTest, WithoutAModemPortItQuitsAndSavesNothing) {
    const QString settings = specific() + QStringLiteral("/Tessaline.ini");
    const QByteArray before = read(settings);
    const QDateTime modified = QFileInfo(settings).lastModified();
    ASSERT_EQ(run(), 0) << output.toStdString();
    EXPECT_EQ(read(settings), before);
    EXPECT_EQ(QFileInfo(settings).lastModified(), modified);
    EXPECT_FALSE(QFileInfo::exists(specific() + QStringLiteral("/VTTSConnectionInfos.res")));
    // The write-access probe stands, empty, in the Resources folder.
    EXPECT_TRUE(QFileInfo::exists(resources() + QStringLiteral("/TSLSPhonebook.ini")));
    EXPECT_EQ(QFileInfo(resources() + QStringLiteral("/TSLSPhonebook.ini")).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(data() + QStringLiteral("/skerrylink")));
}

TEST_F(SKLConfiguratorTest, MissingSettingsFileIsReportedAndEndsTheProgram) {
    ASSERT_TRUE(QFile::remove(specific() + QStringLiteral("/HSCSD Info.txt")));
    ASSERT_EQ(run(), 0) << output.toStdString();
    EXPECT_TRUE(read(log()).contains("message: StepCheckFolder1Warning: The following file or folder is missing:"))
        << read(log()).toStdString();
    EXPECT_TRUE(read(log()).contains("Specific:HSCSD Info.txt")) << read(log()).toStdString();
    EXPECT_FALSE(QFileInfo::exists(specific() + QStringLiteral("/HSCSD Info.txt")));
}

TEST_F(SKLConfiguratorTest, ReadOnlyBundleWorksFromThePerUserCopy) {
    const bool root = geteuid() == 0;
    if (root) {
        // The bundle stays root's; the user may only enter it and owns the data folder.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        for (const char* sub : {"home", "data", "config", "root"})
            ASSERT_EQ(::chown(QFile::encodeName(dir.path() + QLatin1Char('/') + QString::fromLatin1(sub)).constData(), kNobody,
                              kNobody),
                      0);
    } else {
        ASSERT_TRUE(QFile::setPermissions(resources(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                           QFileDevice::ReadOther | QFileDevice::ExeOther));
    }
    ASSERT_EQ(run(root), 0) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(resources() + QStringLiteral("/TSLSPhonebook.ini")));
    ASSERT_TRUE(QFileInfo::exists(privateSpecific() + QStringLiteral("/HSCSD Info.txt")));
    EXPECT_TRUE(QFileInfo::exists(privateSpecific() + QStringLiteral("/sklDB.db")));
    EXPECT_FALSE(read(log()).contains("not installed with appropriate rights")) << read(log()).toStdString();

    // A setting the user changed in the copy survives the next start's copy.
    QFile ini(privateSpecific() + QStringLiteral("/HSCSD Info.txt"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("SMSCNR=+4917\n");
    ini.close();
    const QByteArray changed = read(privateSpecific() + QStringLiteral("/HSCSD Info.txt"));
    ASSERT_EQ(run(root), 0) << output.toStdString();
    EXPECT_EQ(read(privateSpecific() + QStringLiteral("/HSCSD Info.txt")), changed);
}

}  // namespace
