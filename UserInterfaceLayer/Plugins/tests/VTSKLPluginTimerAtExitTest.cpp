// The plug-ins stay loaded until the process ends, as in the host; a refresh timer may still run
// then, on the suite's real clock.
#include "GuiTestApp.h"
#include "VTSKLAbstractPlugin.h"

#include <QPluginLoader>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr const char* kChildSwitch = "SKL_TEST_PLUGIN_TIMER_AT_EXIT";

TEST(PluginTimerAtExit, ARunningRefreshTimerLetsTheProcessEndCleanly) {
    for (const char* bundle : {"VTSKLPeriodsInfoPlugin", "VTSKLActivityMonitorPlugin", "VTSKLTimerPlugin"}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildSwitch, bundle);
        environment.insert("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe")),
                    {QStringLiteral("--gtest_filter=HelperProcessPluginTimerAtExit.*")});
        ASSERT_TRUE(child.waitForFinished(60000)) << bundle;
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << bundle << "\n" << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << bundle << "\n" << output.toStdString();
        EXPECT_FALSE(output.contains("runtime error")) << bundle << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << bundle << "\n" << output.toStdString();
    }
}

// The process of the case above: "connected" starts the plug-in's timer, and the process ends.
TEST(HelperProcessPluginTimerAtExit, EndsWithTheTimerRunning) {
    const QByteArray bundle = qgetenv(kChildSwitch);
    if (bundle.isEmpty()) GTEST_SKIP() << "run by ARunningRefreshTimerLetsTheProcessEndCleanly";
    appkittest::guiApp();
    QPluginLoader loader(QStringLiteral(SKL_INFO_PLUGINS_DIR "/%1.bundle/Contents/MacOS/%1").arg(bundle));
    auto* plugin = qobject_cast<VTSKLAbstractPlugin*>(loader.instance());
    ASSERT_TRUE(plugin) << loader.errorString().toStdString();
    plugin->getMainView();
    plugin->statusDidChange(4, nullptr);
}

}  // namespace
