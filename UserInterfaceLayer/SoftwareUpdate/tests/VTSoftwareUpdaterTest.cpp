// The updater with the real upload against the loopback HTTPS server; the update engine is a
// recording stand-in that triggers the check as the engine does.
#include "ApplicationBundle.h"
#include "EventWait.h"
#include "HttpsTestServer.h"
#include "SerialClock/Clock.h"
#include "SoftwareDetails.h"
#include "VTDeviceManager.h"
#include "VTPreferencesStorage.h"
#include "VTSKLAppRepository.h"
#include "VTSoftwareUpdater.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Notes each command of the updater as a line of text in `calls`, which the tests compare. A check
// calls back into the updater before it returns, so the upload has been triggered by the time
// checkForUpdates() comes back to its caller.
class RecordingEngine : public VTUpdateEngine {
  public:
    void resetToDefaults() override { calls.append("reset"); }
    void setUpdateController(VTSoftwareUpdater* updater) override { controller = updater; }
    void checkForUpdates(bool manual) override {
        calls.append(manual ? "check manual" : "check automatic");
        // The state file as the engine's trigger finds it.
        controller->checkForUpdatesTriggered();
        statesAtTrigger.append(VTSoftwareUpdater::lookupUpdateStateFile());
    }
    bool updateInProgress() override { return false; }
    void continueUpdate(const QString& url, int type, bool restart, const std::optional<QString>& installer) override {
        calls.append(
            QStringLiteral("continue %1 %2 %3 %4").arg(url).arg(type).arg(restart).arg(installer.value_or("-")));
    }
    void abandonUpdate() override { calls.append("abandon"); }
    // Looks only at the last call. Tests clear `calls` before a new check, or the outcome of the
    // previous one would end the wait at once.
    bool finished() const {
        return !calls.isEmpty() && (calls.last().startsWith("continue") || calls.last() == "abandon");
    }

    // Must be set before checkForUpdates(), which calls through it. When several updaters share
    // one engine, the one set last receives the triggers.
    VTSoftwareUpdater* controller = nullptr;
    QStringList calls;
    QList<int> statesAtTrigger;
};

// The application repository of a bundle in the folder whose "skerrylink" entries are `entries`.
std::shared_ptr<VTAppRepository> repositoryWith(const QString& folder, const QByteArray& entries) {
    const QString resources = folder + "/Test.app/Contents/Resources";
    QDir().mkpath(resources);
    QFile file(resources + "/app_repository.plist");
    // A null result is passed on to SoftwareDetails like a missing repository, so a failed write
    // shows up as a switched-off update feature.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
    // `entries` is raw property list XML placed inside the "skerrylink" dictionary; an empty
    // string leaves that dictionary empty.
    file.write(QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>skerrylink</key><dict>") + entries +
               "</dict></dict></plist>");
    // Flushes the text to disk before the repository is read from the same path.
    file.close();
    return std::make_shared<VTAppRepository>(VTAppRepository::fromBundleWithPath(folder + "/Test.app"));
}

// Gives each test its own state folder, HTTPS server and updater. The updater is aimed at the
// server in SetUp(), since the port is known only once the server has started.
class VTSoftwareUpdaterTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { HttpsTestServer::ensureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setenv("XDG_STATE_HOME", (dir.path() + "/state").toUtf8().constData(), 1);
        ASSERT_TRUE(server.start(dir.path() + "/server"));
        updater.setUploadTarget(server.host(), QString("/sd/update.php"));
    }
    void TearDown() override { unsetenv("XDG_STATE_HOME"); }
    // A fatal assertion leaves only this helper, not the calling test; after a timeout the test
    // goes on and its own expectations run on the calls made so far.
    void waitForEngine() {
        ASSERT_TRUE(processEventsUntil([this] { return engine.finished(); }, HttpsTestServer::kReplyWaitMs));
    }

    QTemporaryDir dir;
    HttpsTestServer server;
    // Writes the bundle while the fixture is being constructed, so `dir` has to be declared
    // earlier. The engine and the details likewise precede the updater that is built on them.
    SoftwareDetails details{std::nullopt, repositoryWith(dir.path(), "<key>UpdateFeatureActivated</key><true/>")};
    RecordingEngine engine;
    VTSoftwareUpdater updater{engine, details};
};

TEST_F(VTSoftwareUpdaterTest, TheReplyDecidesHowTheEngineGoesOn) {
    // clang-format off
    const struct { const char* reply; const char* expected; } cases[] = {
        {"<key>updateApplCastURL</key><string>https://127.0.0.1/cast</string><key>updateType</key><integer>2</integer>"
         "<key>restartAppAfterInstallerFinished</key><integer>1</integer><key>installerBundleName</key><string>I.app</string>",
         "continue https://127.0.0.1/cast 2 1 I.app"},
        {"<key>updateApplCastURL</key><string>https://127.0.0.1/cast</string>", "continue https://127.0.0.1/cast 0 0 -"},
        {"<key>updateType</key><integer>1</integer>", "abandon"},
    };
    // clang-format on
    for (const auto& c : cases) {
        server.reply("update.php", QByteArray("<plist version=\"1.0\"><dict>") + c.reply + "</dict></plist>");
        // Removes the outcome of the previous case, which waitForEngine() would otherwise take for
        // the new one.
        engine.calls.clear();
        updater.checkForUpdates();
        waitForEngine();
        // The URL decides: without it the check is abandoned even if a type is given. With it, a
        // missing type and a missing restart flag both count as 0.
        EXPECT_EQ(c.expected, engine.calls.last()) << c.reply;
        EXPECT_EQ(2, engine.statesAtTrigger.last());
    }
    // A reply that does not parse ends like one without a URL, so the engine is released rather
    // than left waiting.
    server.reply("update.php", "not a property list");
    engine.calls.clear();
    updater.checkForUpdates();
    waitForEngine();
    EXPECT_EQ("abandon", engine.calls.last());
}

TEST_F(VTSoftwareUpdaterTest, TheStateFileFollowsTheCheck) {
    server.reply("update.php",
                 "<plist version=\"1.0\"><dict><key>updateApplCastURL</key><string>https://127.0.0.1/c"
                 "</string></dict></plist>");
    // No file has been written yet, and a missing state file reads as 0.
    EXPECT_EQ(0, VTSoftwareUpdater::lookupUpdateStateFile());
    VTSoftwareUpdater::writeUpdateStateFile(2);
    updater.updateDone();
    EXPECT_EQ(3, VTSoftwareUpdater::lookupUpdateStateFile());
    // Abandoning overwrites whatever was there, here the 3 of the finished update, with 1.
    updater.updateAbandoned();
    EXPECT_EQ(1, VTSoftwareUpdater::lookupUpdateStateFile());

    // The file still holds the 1 written by updateAbandoned(), so this check starts with a state
    // pending. The engine's trigger then replaces it with 2.
    updater.checkForUpdates();
    EXPECT_FALSE(engine.calls.contains("reset")) << "a pending state keeps the engine's settings";
    waitForEngine();
    updater.updateStateFile();
    EXPECT_EQ(3, VTSoftwareUpdater::lookupUpdateStateFile()) << "the triggered check wrote 2, which ends as 3";

    // Ending a run treats the states differently: 2 becomes 3 and is kept, while 1 removes the
    // file, after which the next check starts afresh with a reset.
    VTSoftwareUpdater::writeUpdateStateFile(1);
    updater.updateStateFile();
    EXPECT_FALSE(QFile::exists(VTSoftwareUpdater::updateStateFilename()));
    engine.calls.clear();
    updater.checkForUpdates();
    EXPECT_EQ("reset", engine.calls.first()) << "no pending state resets the engine's settings";
    waitForEngine();
}

TEST_F(VTSoftwareUpdaterTest, AConditionCheckIsTriedTenTimesTwoSecondsApartAndAFirstStartOnce) {
    serialclock::VirtualClock clock;
    // The server has no reply set for this path, so every attempt fails. Replies arrive in real
    // time through the event loop, while the pauses between attempts pass only when the virtual
    // clock is advanced.
    updater.setUploadTarget(server.host(), QString("/missing.php"));
    updater.applicationReachedUpdateCondition();
    for (int attempt = 1; attempt <= 10; ++attempt) {
        const qsizetype checks = engine.calls.count(attempt == 1 ? "check automatic" : "check manual");
        ASSERT_TRUE(
            processEventsUntil([&] { return engine.calls.count("abandon") == attempt; }, HttpsTestServer::kReplyWaitMs))
            << attempt;
        // The count falls with each failed attempt: 9 are left after the first, 0 after the tenth.
        EXPECT_EQ(10 - attempt, updater.retriesLeft());
        // A failed attempt takes its state file with it, so the next one does not find a pending
        // state.
        EXPECT_FALSE(QFile::exists(VTSoftwareUpdater::updateStateFilename()));
        // Stops one millisecond short of the 2000 ms pause; the single millisecond that follows
        // lets the next attempt start.
        clock.Advance(1999);
        EXPECT_EQ(checks, engine.calls.count(attempt == 1 ? "check automatic" : "check manual")) << "not before 2 s";
        clock.Advance(1);
    }
    // The first attempt is automatic and the nine retries are manual, ten in all.
    EXPECT_EQ(9, engine.calls.count("check manual"));
    EXPECT_EQ(-1, clock.NextDueIn()) << "no eleventh attempt";

    engine.calls.clear();
    // Counts as a first start because the failed attempts left no state file. The clock then shows
    // no timer, so this kind of check has no retries.
    updater.checkForUpdateIfFirstStart();
    ASSERT_TRUE(processEventsUntil([&] { return engine.calls.contains("abandon"); }, HttpsTestServer::kReplyWaitMs));
    EXPECT_EQ(QStringList({"reset", "check automatic", "abandon"}), engine.calls);
    EXPECT_EQ(-1, clock.NextDueIn()) << "a first-start check is tried once";

    // A recorded state of 3 means this is no longer a first start, so the engine is not touched at
    // all, not even by a reset.
    VTSoftwareUpdater::writeUpdateStateFile(3);
    engine.calls.clear();
    updater.checkForUpdateIfFirstStart();
    EXPECT_TRUE(engine.calls.isEmpty());
}

TEST_F(VTSoftwareUpdaterTest, TheEnginesNotificationsReachTheStateFile) {
    int restarts = 0;
    int terminations = 0;  // the application asked to terminate
    // Both actions are replaced by counters, so the test process is neither started again nor
    // ended.
    updater.setRestart([&restarts] { ++restarts; });
    updater.setTerminate([&terminations] { ++terminations; });
    // Sent as the engine's signal rather than called on the updater, to prove that the two are
    // connected. Abandoning lets the application run on.
    emit engine.updateAbandoned();
    EXPECT_EQ(1, VTSoftwareUpdater::lookupUpdateStateFile());
    EXPECT_EQ(0, terminations);
    VTSoftwareUpdater::writeUpdateStateFile(2);
    // Starting from 2, a restart does three things: it settles the state as 3, runs the restart
    // action once and asks the application to terminate once.
    emit engine.updateWillRestart();
    EXPECT_EQ(3, VTSoftwareUpdater::lookupUpdateStateFile()) << "a restart ends the run as a termination does";
    EXPECT_EQ(1, restarts) << "and starts the application again";
    EXPECT_EQ(1, terminations);
    VTSoftwareUpdater::writeUpdateStateFile(2);
    updater.updateDone();
    EXPECT_EQ(3, VTSoftwareUpdater::lookupUpdateStateFile());
    EXPECT_EQ(2, terminations) << "an installed update ends the run";
    VTSoftwareUpdater::writeUpdateStateFile(1);
    // The application is already ending here, so only the state file is settled: the 1 is removed
    // and the terminate action stays at two calls.
    updater.applicationWillTerminate();
    EXPECT_FALSE(QFile::exists(VTSoftwareUpdater::updateStateFilename()));
    EXPECT_EQ(2, terminations) << "a terminating application is not asked again";
}

TEST_F(VTSoftwareUpdaterTest, TheUpdateFeatureIsTheRepositorysSwitchAndAutomaticChecksNeedIt) {
    // clang-format off
    const struct { const char* entry; bool active; } cases[] = {
        {"<key>UpdateFeatureActivated</key><true/>",  true},
        {"<key>UpdateFeatureActivated</key><false/>", false},
        {"",                                          false},
    };
    // clang-format on
    SoftwareDetails withoutRepository(std::nullopt, nullptr);
    EXPECT_FALSE(VTSoftwareUpdater(engine, withoutRepository).updateFeatureActivated()) << "no repository";
    for (const auto& c : cases) {
        // A new folder for each case, so that every repository is read from its own bundle.
        QTemporaryDir bundle;
        SoftwareDetails withRepository(std::nullopt, repositoryWith(bundle.path(), c.entry));
        VTSoftwareUpdater switched(engine, withRepository);
        switched.setUploadTarget(server.host(), QString("/sd/update.php"));
        EXPECT_EQ(c.active, switched.updateFeatureActivated()) << c.entry;
        // Both automatic entry points are run through member pointers, since each has to respect
        // the switch by itself.
        for (auto automatic :
             {&VTSoftwareUpdater::applicationReachedUpdateCondition, &VTSoftwareUpdater::checkForUpdateIfFirstStart}) {
            engine.calls.clear();
            // The previous pass may have left a state behind, and checkForUpdateIfFirstStart()
            // would then start nothing even with the feature on.
            VTSoftwareUpdater::removeUpdateStateFile();
            (switched.*automatic)();
            // Can be counted before any waiting because the engine is called within the entry
            // point itself; only the server's reply comes later.
            EXPECT_EQ(c.active ? 1 : 0, engine.calls.count("check automatic")) << c.entry;
            // An inactive feature never reaches the engine, so waiting for it would run into the
            // timeout. An active one must finish before the next pass clears the calls.
            if (c.active) waitForEngine();
        }
    }
}

TEST_F(VTSoftwareUpdaterTest, WithoutAnUpdateSourceNoCheckStartsAndTheUserWhoAsksIsTold) {
    QStringList notices;
    QObject::connect(&updater, &VTSoftwareUpdater::userNotice, [&](const QString& text) { notices << text; });
    // Host and path are both required: either one alone is not a source, and an empty host counts
    // as none.
    for (const auto& [host, path] : std::initializer_list<std::pair<std::optional<QString>, std::optional<QString>>>{
             {std::nullopt, std::nullopt},
             {server.host(), std::nullopt},
             {std::nullopt, "/sd/update.php"},
             {"", "/sd/update.php"}}) {
        SCOPED_TRACE(host.value_or("none").toStdString() + " " + path.value_or("none").toStdString());
        updater.setUploadTarget(host, path);
        EXPECT_FALSE(updater.updateSourceConfigured());
        notices.clear();
        engine.calls.clear();
        updater.applicationReachedUpdateCondition();
        updater.checkForUpdateIfFirstStart();
        EXPECT_EQ(QStringList(), notices) << "automatic checks say nothing";
        // Only the check the user asked for gives a notice, and exactly one, while the engine is
        // still left alone.
        updater.checkForUpdates();
        EXPECT_EQ(QStringList(), engine.calls) << "no check starts";
        EXPECT_EQ(QStringList{"No update source is configured."}, notices);
    }
    // None of the rounds sent a request, including those that named the real server.
    EXPECT_TRUE(server.records().isEmpty());
    // Told also when the server the user asked cannot be reached.
    updater.setUploadTarget("127.0.0.1:1", QString("/sd/update.php"));
    notices.clear();
    updater.checkForUpdates();
    ASSERT_TRUE(processEventsUntil([&] { return !notices.isEmpty(); }, HttpsTestServer::kReplyWaitMs));
    EXPECT_EQ(QStringList{"The update server cannot be reached."}, notices);
}

TEST_F(VTSoftwareUpdaterTest, TheUsersPreferencesNameTheUpdateSourceBeforeTheBundle) {
    setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8().constData(), 1);
    const QString bundle = dir.path() + "/Info.app";
    QDir().mkpath(bundle + "/Contents");
    QFile info(bundle + "/Contents/Info.plist");
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write(
        "<plist version=\"1.0\"><dict><key>VTUpdateScriptHost</key><string>updates.example.org</string>"
        "<key>VTUpdateScriptPath</key><string>/sd/update.php</string></dict></plist>");
    // The text must be on disk before ApplicationBundle opens the folder below.
    info.close();
    // The cases hold references to these two objects, which therefore have to live as long as the
    // table.
    const SoftwareDetails withInfo(ApplicationBundle::withPath(bundle.toStdString()), nullptr);
    const SoftwareDetails withoutInfo(std::nullopt, nullptr);
    // clang-format off
    const struct { const char* name; const SoftwareDetails& details; std::optional<QString> userHost, userPath;
                   std::optional<QString> host, path; } cases[] = {
        {"bundle only",       withInfo,    std::nullopt,      std::nullopt,   "updates.example.org", "/sd/update.php"},
        {"user's host",       withInfo,    "mirror.example.org", std::nullopt, "mirror.example.org", "/sd/update.php"},
        {"user's both",       withoutInfo, "mirror.example.org", "/u.php",    "mirror.example.org", "/u.php"},
        {"an empty setting",  withInfo,    "",                std::nullopt,   "updates.example.org", "/sd/update.php"},
        {"nothing",           withoutInfo, std::nullopt,      std::nullopt,   std::nullopt, std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new storage for each case keeps the values of one from reaching the next; the last
        // case relies on finding none.
        VTPreferencesStorage preferences;
        preferences.load("veltrane.skerrylink.plist");
        if (c.userHost) preferences.setValue(fnd::PlistValue(c.userHost->toStdString()), "VTUpdateScriptHost");
        if (c.userPath) preferences.setValue(fnd::PlistValue(c.userPath->toStdString()), "VTUpdateScriptPath");
        // Host and path are looked up separately: "user's host" pairs the user's host with the
        // bundle's path. An empty setting does not hide the bundle's value.
        const UpdateSource source = VTSoftwareUpdater::updateSourceOf(preferences, c.details);
        EXPECT_EQ(c.host, source.host);
        EXPECT_EQ(c.path, source.path);
        EXPECT_EQ(c.host.has_value(), source.configured());
    }
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(VTSoftwareUpdaterTest, TheUploadCarriesTheDeviceManagersFirmwareAndSerial) {
    // An empty dictionary has no URL, so the check ends in an abandon and waitForEngine() returns.
    // What matters here is the request, not the reply.
    server.reply("update.php", "<plist version=\"1.0\"><dict></dict></plist>");
    VTDeviceManager manager;
    manager.deviceInfoDidUpdate(fnd::PlistValue(
        fnd::PlistValue::Dictionary{{"SerDevOstranOidFWV", "11.608"}, {"SerDevOstranSerial", "3541230987"}}));
    updater.setDeviceManager(&manager);
    updater.checkForUpdates();
    waitForEngine();
    // The body of the latest request is form text of name=value pairs, where the two device
    // entries appear under the upload's own field names.
    const QString form = server.records().last()["body"].toString();
    EXPECT_TRUE(form.contains("sd_uploader_form_firmware_version=11.608")) << form.toStdString();
    EXPECT_TRUE(form.contains("sd_uploader_form_device_rc_code=3541230987")) << form.toStdString();
}

TEST(VTSoftwareUpdaterRestart, TheCommandStartsOnceTheProcessHasEnded) {
    QTemporaryDir dir;
    QProcess running;
    // A harmless process stands for the application whose end is awaited; it sleeps far longer
    // than the test needs.
    running.start("sleep", {"30"});
    ASSERT_TRUE(running.waitForStarted());
    const QString mark = dir.path() + "/restarted";
    // With "sh -c", the argument after the script becomes $0, so finding "again" in the file
    // proves that the whole argument list arrived.
    ASSERT_TRUE(
        VTSoftwareUpdater::startAfterEnd(running.processId(), {"/bin/sh", "-c", "echo \"$0\" > " + mark, "again"}));
    // Not while the process runs.
    EXPECT_FALSE(processEventsUntil([&] { return QFile::exists(mark); }, 500));
    running.kill();
    // Also collects the child's exit status. Until then a killed child still occupies its process
    // ID and can look alive to whoever is watching it.
    running.waitForFinished();
    ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(mark); }, 10000));
    QFile started(mark);
    // The shell creates the file for the redirection before echo writes to it, so its existence
    // alone does not mean the text is there.
    ASSERT_TRUE(processEventsUntil([&] { return started.size() > 0; }, 10000));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ("again\n", started.readAll());
}

TEST(VTSoftwareUpdaterInstance, IsMadeOnceAndKeepsItsDeviceManager) {
    HttpsTestServer::ensureApplication();
    QTemporaryDir state;
    // Has to precede the first getInstance(), because making the instance already writes the
    // schedule's record below this folder.
    setenv("XDG_STATE_HOME", state.path().toUtf8().constData(), 1);
    VTSoftwareUpdater& first = VTSoftwareUpdater::getInstance();
    EXPECT_TRUE(QFile::exists(state.path() + "/skerrylink/UpdateSchedule.plist")) << "its schedule runs";
    EXPECT_EQ(&first, &VTSoftwareUpdater::getInstance());
    // No device manager has been set on the shared instance, so it reports null.
    EXPECT_EQ(nullptr, VTSoftwareUpdater::getInstance().getDeviceManager());
    EXPECT_FALSE(first.updateInProgress());
    unsetenv("XDG_STATE_HOME");
}

}  // namespace
