// The agent as a program of the session: one per session bus, a second start hands its reports
// to the first and ends; reports come from file arguments; an early save request is kept.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "CountingCollectors.h"
#include "DistributedNotificationCenter.h"
#include "GuiTestApp.h"
#include "PrivateSessionBus.h"
#include "ScriptedWindowResponder.h"
#include "VTSKLSupportInfoAgentApp.h"
#include "VTSKLSupportInfoAgentManager.h"
#include "VTSKLSupportInfoWindowCtrl.h"

namespace {

const char* const kProgram = SKL_BINARY_DIR "/bundles/VTSKLSupportInfoAgent.app/Contents/MacOS/VTSKLSupportInfoAgent";

// The agents and the case on a session bus of the case's own: the agent's name and the save
// requests of other tests are not on it.
class AgentProgramTest : public appkittest::GuiTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bus.startAsSessionBus());
        GuiTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        report = folder.filePath("saved.sklsi");
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(VTSKLSupportInfoContentDataSource().getContentData()));
    }
    static bool nameOwned() {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(VTSKLSupportInfoAgentApp::kBusName);
    }

    PrivateSessionBus bus;
    QTemporaryDir folder;
    QString report;
    CountingCollectors collectors;
};

TEST_F(AgentProgramTest, ASecondStartHandsOverAndEnds) {
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(kProgram, {});
    ASSERT_TRUE(QTest::qWaitFor(nameOwned, 20000));
    for (const QStringList& arguments : {QStringList{report}, QStringList{}}) {
        QProcess second;
        second.start(kProgram, arguments);
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << arguments.join(' ').toStdString();
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(20000);
}

TEST_F(AgentProgramTest, FileArgumentsOpenTheirReports) {
    VTSKLSupportInfoAgentManager& keys = VTSKLSupportInfoAgentManager::getInstance();
    VTSKLSupportInfoAgentApp agent(collectors, keys);
    agent.open({QUrl::fromLocalFile(report).toString(), report});
    ASSERT_EQ(agent.reports().size(), 2u);
    for (VTSKLSupportInfoWindowCtrl* window : agent.reports()) {
        EXPECT_EQ(window->windowTitle(), "saved.sklsi");
        EXPECT_EQ(window->document().docHistory, VTSKLSupportInfoDocument::kReadFromFile);
    }
    appkit::ScriptedWindowResponder responder;
    responder.answer([](QWidget& box) { box.close(); });
    EXPECT_FALSE(agent.openReport(folder.filePath("missing.sklsi")));
    EXPECT_EQ(responder.windows(), QStringList{"openFailed"});
    EXPECT_EQ(agent.reports().size(), 2u);
}

// A report whose outline names an item inside itself, as the fuzz target keeps it: refused with
// the message, the agent goes on.
TEST_F(AgentProgramTest, AReportWhoseOutlineNamesAnItemInsideItselfIsRefused) {
    VTSKLSupportInfoAgentApp agent(collectors, VTSKLSupportInfoAgentManager::getInstance());
    appkit::ScriptedWindowResponder responder;
    responder.answer([](QWidget& box) { box.close(); });
    EXPECT_FALSE(agent.openReport(QStringLiteral(SKL_FUZZ_DIR) +
                                  "/crashes/SupportInfoOutline/outline-names-item-inside-itself.xml"));
    EXPECT_EQ(responder.windows(), QStringList{"openFailed"});
    EXPECT_TRUE(agent.reports().empty());
    EXPECT_TRUE(agent.openReport(report)) << "a sound report still opens";
}

// The main application asks for a save right after it started the agent.
TEST_F(AgentProgramTest, ASaveRequestBeforeTheFirstReportIsKeptForIt) {
    VTSKLSupportInfoAgentApp agent(collectors, VTSKLSupportInfoAgentManager::getInstance());
    appkit::ScriptedWindowResponder responder;
    fnd::DistributedNotificationCenter& center = fnd::DistributedNotificationCenter::defaultCenter();
    int heard = 0;
    const int observation = center.addObserver(VTSKLSupportInfoWindowCtrl::kSaveNotification, QString(),
                                               [&heard](const QString&, const QString&) { ++heard; });
    ASSERT_TRUE(center.postNotification(VTSKLSupportInfoWindowCtrl::kSaveNotification));
    ASSERT_TRUE(QTest::qWaitFor([&heard] { return heard == 1; }, 10000));
    center.removeObserver(observation);
    responder.answer([](QWidget&) {});  // the report window itself
    responder.answer([](QWidget& sheet) { static_cast<QDialog&>(sheet).reject(); });
    VTSKLSupportInfoWindowCtrl* window = agent.newReport();
    window->findChild<QPlainTextEdit*>("descriptionView")->setPlainText("described");
    EXPECT_TRUE(QTest::qWaitFor([&] { return responder.sheets().size() == 1; }, 10000));
    EXPECT_EQ(responder.sheets(), QStringList{"savePanel"});
}

}  // namespace
