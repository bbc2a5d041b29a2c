// What the real program tells its user, as an ordinary user runs it at real speed on an X server
// and a session bus of its own, read and worked through the accessibility bus: its help and
// support pages open in the desktop's viewer, its sheets show texts, not keys, and a damaged
// profile repository is told in a window of its own.
#include "ConfiguratorProgram.h"
#include "DaemonFixture.h"
#include "LinkedModem.h"
#include "PrivateSessionBus.h"
#include "ScreenSession.h"
#include "VTSKLProfilesManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const QString kApplication = QStringLiteral("skerrylink");

class SkerrylinkToldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(session.start(folder.path()));
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
            const QString path = folder.filePath(QStringLiteral("home/") + QLatin1String(name));
            QDir().mkpath(path);
            qputenv(name, path.toUtf8());
        }
        daemon.start({QStringLiteral("-f"), QStringLiteral("-M"), QStringLiteral("-d")});
        ASSERT_TRUE(daemon.waitForSocket()) << daemon.output().toStdString();
        ASSERT_TRUE(plugIn());
        storeCardProfile();
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        // The desktop's viewer: a stand-in that writes down what it was asked to open.
        QDir().mkpath(viewerFolder());
        QFile viewer(viewerFolder() + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(viewer.open(QIODevice::WriteOnly));
        viewer.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + opened().toUtf8() + "\"\n");
        viewer.close();
        viewer.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override { configuratortest::ScreenSession::stop(app); }

    // The card on the profile's port, as after a plug-in, changed by `adapt`.
    bool plugIn(const std::function<void(modemsim::Personality&)>& adapt = {}) {
        card.stop();
        QFile::remove(daemon.root() + QStringLiteral("/dev/cu.") + LinkedModem::kDevice);
        return card.start(daemon.root(), adapt);
    }

    void launch() {
        QProcessEnvironment env = session.environment();
        env.insert(QStringLiteral("SKL_ROOT"), daemon.root());
        env.insert(QStringLiteral("SKL_STARTUP_ITEM"), QStringLiteral("/nonexistent"));
        env.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("1"));
        env.insert(QStringLiteral("SKL_ALLOW_PTY_MODEM"), QStringLiteral("1"));
        env.insert(QStringLiteral("PATH"), viewerFolder() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.setStandardOutputFile(log());
        app.start(QStringLiteral(SKERRYLINK_PATH), {});
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    QString viewerFolder() const { return folder.filePath(QStringLiteral("viewer")); }
    QString opened() const { return folder.filePath(QStringLiteral("opened")); }
    // What the viewer was asked to open, one line each, once there are `count` of them.
    QStringList openedWhenThereAre(int count) const {
        QStringList lines;
        waitUntil([&] {
            lines = QString::fromUtf8(configuratortest::ConfiguratorProgram::read(opened()))
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return lines.size() >= count;
        });
        return lines;
    }
    QString log() const { return folder.filePath(QStringLiteral("skerrylink.log")); }
    std::string output() const { return configuratortest::ConfiguratorProgram::read(log()).toStdString(); }
    ::testing::AssertionResult read(const QStringList& steps, int timeout = 60) {
        return session.read(kApplication, steps, timeout);
    }

    QTemporaryDir folder;
    configuratortest::ScreenSession session;
    DaemonFixture daemon;
    LinkedModem card;
    QProcess app;
};

TEST_F(SkerrylinkToldTest, HelpOpensTheGuideAndSupportItsSupportSectionInTheDesktopsViewer) {
    launch();
    ASSERT_TRUE(read(
        {QStringLiteral("wait"), QStringLiteral("Ready"), QStringLiteral("choose"), QStringLiteral("skerrylink Help")}))
        << output();
    QStringList lines = openedWhenThereAre(1);
    ASSERT_EQ(lines.size(), 1) << output();
    const QFileInfo guide(lines[0]);
    EXPECT_TRUE(guide.isFile()) << lines[0].toStdString();
    EXPECT_TRUE(guide.absoluteFilePath().endsWith(
        QStringLiteral("skerrylink.app/Contents/Resources/skerrylink Help/skerrylink Help.html")))
        << lines[0].toStdString();
    const QByteArray text = configuratortest::ConfiguratorProgram::read(guide.absoluteFilePath());
    for (const char* section : {"id=\"configurator\"", "id=\"connecting\"", "id=\"limits\"", "id=\"statistics\"",
                                "id=\"tray\"", "id=\"support\""})
        EXPECT_TRUE(text.contains(section)) << section;

    ASSERT_TRUE(read({QStringLiteral("choose"), QStringLiteral("Support")})) << output();
    lines = openedWhenThereAre(2);
    ASSERT_EQ(lines.size(), 2) << output();
    const QUrl support(lines[1]);
    EXPECT_EQ(support.fragment(), QStringLiteral("support")) << lines[1].toStdString();
    EXPECT_EQ(QFileInfo(support.toLocalFile()), guide) << lines[1].toStdString();
    EXPECT_EQ(output().find("can't be opened"), std::string::npos) << output();
}

// A sheet is read as a window is: the configuration sheet with its texts and buttons.
TEST_F(SkerrylinkToldTest, TheConfigurationSheetIsReadThroughTheAccessibilityBus) {
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), QStringLiteral("Ready"), QStringLiteral("choose"),
                      QStringLiteral("Configure..."), QStringLiteral("wait"), QStringLiteral("Active Network:"),
                      QStringLiteral("wait"), QStringLiteral("Home Network:"), QStringLiteral("enabled"),
                      QStringLiteral("Change"), QStringLiteral("enabled"), QStringLiteral("OK")}))
        << output();
}

// An alert sheet is read and answered as a window is: the card's SIM is missing.
TEST_F(SkerrylinkToldTest, TheAlertSheetIsReadAndAnsweredThroughTheAccessibilityBus) {
    ASSERT_TRUE(plugIn([](modemsim::Personality& card) { card.sim = "NOT INSERTED"; }));
    launch();
    ASSERT_TRUE(
        read({QStringLiteral("wait"), QStringLiteral("Error device initialization."), QStringLiteral("within"),
              QStringLiteral("Error device initialization."), QStringLiteral("wait"),
              QStringLiteral("SIM error. SIM not available. Please check the device and SIM Card"),
              QStringLiteral("enabled"), QStringLiteral("Quit"), QStringLiteral("press"), QStringLiteral("Quit")}))
        << output();
    EXPECT_TRUE(app.waitForFinished(10000)) << output();
}

// The repository set aside: the user reads where it went, and the configurator is offered; when
// it ends without a profile the program ends too, with the alert answered or not.
TEST_F(SkerrylinkToldTest, ADamagedProfileRepositoryIsToldAndTheConfiguratorOffered) {
    const QString store = folder.filePath(QStringLiteral("home/XDG_DATA_HOME/skerrylink/skerrylink.rep"));
    ASSERT_TRUE(QFileInfo(store).size() > 64);
    struct Case {
        const char* name;
        bool answered;  // whether the alert is answered before the configurator quits
    } cases[] = {{"answered", true}, {"left open", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile damaged(store);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(4096, 'x'));
        damaged.close();
        launch();
        const QString title = QStringLiteral("The profile repository is damaged");
        ASSERT_TRUE(read({QStringLiteral("wait"), title, QStringLiteral("texts")})) << output();
        const QString kept = QStringLiteral("The damaged file was kept as ") + store + QStringLiteral(".damaged-");
        EXPECT_TRUE(session.lines.filter(kept).size() == 1) << session.lines.join('\n').toStdString();
        if (c.answered) {
            ASSERT_TRUE(read({QStringLiteral("press"), QStringLiteral("OK"), QStringLiteral("gone"), title}))
                << output();
        }
        // It finds no modem port of its own (the card is the program's only) and ends when the
        // user has read so.
        ASSERT_TRUE(session.read(
            QStringLiteral("SKL Configurator"),
            {QStringLiteral("wait"), QStringLiteral("Select Language:"), QStringLiteral("press"),
             QStringLiteral("English"), QStringLiteral("press"), QStringLiteral("OK"), QStringLiteral("wait"),
             configuratortest::ConfiguratorProgram::resourceText(12).replace(QStringLiteral("\\n"),
                                                                             QStringLiteral("\n")),
             QStringLiteral("press"), QStringLiteral("OK")},
            60))
            << output();
        // Its end, as the program heard of it, ends the program too.
        ASSERT_TRUE(waitUntil([&] { return output().find("SKLConfigurator ended with") != std::string::npos; }, 30000))
            << output();
        QElapsedTimer quit;
        quit.start();
        ASSERT_TRUE(app.waitForFinished(30000)) << output();
        EXPECT_LT(quit.elapsed(), 5000) << output();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output();
        EXPECT_EQ(app.exitCode(), 0) << output();
        EXPECT_EQ(output().find("terminate called"), std::string::npos) << output();
    }
}

}  // namespace
