// The real program on a temporary copy of its bundle, without a usable modem port.
#include "ConfiguratorProgram.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>

namespace {

using configuratortest::ConfiguratorProgram;
constexpr uid_t kNobody = ConfiguratorProgram::kNobody;

class SKLConfiguratorTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(program.prepare()); }
    void TearDown() override {
        // Lets the temporary folder be removed after a read-only case.
        QFile::setPermissions(resources(), QFile::permissions(resources()) | QFileDevice::WriteOwner);
    }

    QString resources() const { return program.resources(); }
    QString specific() const { return program.specific(); }
    QString data() const { return program.data(); }
    QString privateSpecific() const { return data() + QStringLiteral("/skerrylink/.Configurator/Resources/Specific"); }
    QString log() const { return program.log(); }
    static QByteArray read(const QString& path) { return ConfiguratorProgram::read(path); }

    // One serial port, of a kind that is never a modem.
    int run(bool asNobody = false) {
        const int code = program.run(QStringLiteral("/dev/null=Bluetooth-PDA-Sync"), {}, asNobody);
        output = program.output();
        return code;
    }

    ConfiguratorProgram program;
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

// No serial port at all (this machine's own ports are no modem's): the user is told to
// connect the modem, as with only unusable ports.
TEST_F(SKLConfiguratorTest, WithoutAnyPortTheUserIsToldToConnectTheModem) {
    ASSERT_EQ(program.run(QString()), 0) << program.output().toStdString();
    EXPECT_TRUE(program.logLines().contains(QStringLiteral("message: ") + ConfiguratorProgram::resourceText(12)))
        << read(log()).toStdString();
    EXPECT_FALSE(read(log()).contains("expected!")) << read(log()).toStdString();
}

TEST_F(SKLConfiguratorTest, MissingSettingsFileIsReportedAndEndsTheProgram) {
    ASSERT_TRUE(QFile::remove(specific() + QStringLiteral("/HSCSD Info.txt")));
    ASSERT_EQ(run(), 0) << output.toStdString();
    EXPECT_TRUE(read(log()).contains("message: StepCheckFolder1Warning: The following file or folder is missing:"))
        << read(log()).toStdString();
    EXPECT_TRUE(read(log()).contains("/Contents/Resources/Specific/HSCSD Info.txt")) << read(log()).toStdString();
    EXPECT_FALSE(QFileInfo::exists(specific() + QStringLiteral("/HSCSD Info.txt")));
}

TEST_F(SKLConfiguratorTest, ReadOnlyBundleWorksFromThePerUserCopy) {
    const bool root = geteuid() == 0;
    if (root) {
        // The bundle stays root's; the user may only enter it and owns the data folder.
        ASSERT_EQ(::chmod(QFile::encodeName(program.folder()).constData(), 0755), 0);
        for (const char* sub : {"home", "data", "config", "root"})
            ASSERT_EQ(
                ::chown(QFile::encodeName(program.folder() + QLatin1Char('/') + QString::fromLatin1(sub)).constData(),
                        kNobody, kNobody),
                0);
    } else {
        ASSERT_TRUE(QFile::setPermissions(resources(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                           QFileDevice::ReadOther | QFileDevice::ExeOther));
    }
    ASSERT_EQ(run(root), 0) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(resources() + QStringLiteral("/TSLSPhonebook.ini")));
    ASSERT_TRUE(QFileInfo::exists(privateSpecific() + QStringLiteral("/HSCSD Info.txt")));
    EXPECT_TRUE(QFileInfo::exists(privateSpecific() + QStringLiteral("/sklDB.db")));
    // The configuration tool stays in the bundle: the user's copy of a program could be replaced.
    ASSERT_TRUE(QFileInfo::exists(specific() + QStringLiteral("/VTConfigProxyTool.app")));
    EXPECT_FALSE(QFileInfo::exists(privateSpecific() + QStringLiteral("/VTConfigProxyTool.app")));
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
