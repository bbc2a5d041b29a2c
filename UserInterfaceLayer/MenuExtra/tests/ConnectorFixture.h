#pragma once
// The menu-bar item of a user whose main application is installed and whose default profile
// names the modem simulator's port (linked as <root>/dev/cu.<name> under a temporary system
// root), with a recorder of everything the connector tells its delegate.
#include "LinkedModem.h"
#include "MenuExtraFixture.h"
#include "StandardFolders.h"
#include "VTConnectionManager.h"
#include "VTNetMsg.h"
#include "VTSKLMobileConnector.h"
#include "VTSKLProfile.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <thread>

// Texts as themselves in the test's messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class ConnectorRecorder : public VTSKLMobileConnectorDelegate {
  public:
    void statusDidChange(const QString& text) override { note("status " + text); }
    void statusDidChangeEx(const QString& text) override { note("window " + text); }
    void operationProgress(float fraction) override { note(QString::asprintf("progress %.2f", fraction)); }
    void operationDidStart(int operation) override { note(QString("start %1").arg(operation)); }
    void operationDidFinish(int result) override { note(QString("finish %1").arg(result)); }
    void operationDidFinishWithError(int code) override { note(QString("error %1").arg(code)); }
    void sklOpen() override { note("open"); }
    void note(const QString& what) { messages.append(what); }
    QStringList messages;
};

class ConnectorFixture : public MenuExtraFixture {
  protected:
    // The system root of the test (SKL_ROOT).
    virtual QString systemRootFolder() const { return home.filePath("root"); }

    void SetUp() override {
        MenuExtraFixture::SetUp();
        QDir root(systemRootFolder());
        for (const char* folder : {"dev", "run/lock", "var/lib/skerrylink"}) root.mkpath(folder);
        ::chmod(root.filePath("var/lib/skerrylink").toUtf8().constData(), 01777);
        ::setenv("SKL_ROOT", root.path().toUtf8().constData(), 1);
        ::setenv("SKL_ALLOW_PTY_MODEM", "1", 1);
        layMainApplication();
    }
    void TearDown() override {
        connector.reset();
        extra.reset();
        if (hangingUp.joinable()) {
            ::shutdown(daemonSocket, SHUT_RDWR);
            hangingUp.join();
            ::close(daemonSocket);
        }
        VTConnectionManager::release(VTConnectionManager::getInstance(0));
        modem.stop();
        ::unsetenv("SKL_ALLOW_PTY_MODEM");
        ::unsetenv("SKL_ROOT");
        MenuExtraFixture::TearDown();
    }
    void startModem(const std::function<void(modemsim::Personality&)>& adapt = {}) {
        ASSERT_TRUE(modem.start(systemRootFolder(), adapt));
    }
    void setPreference(const char* key, bool value) {
        VTSKLPreferencesStorage& prefs = VTSKLPreferencesStorage::getInstance();
        prefs.setValue(value, QString::fromLatin1(key));
        prefs.store();
    }
    // A listener where the daemon's socket is, so that the daemon counts as running; it hangs up
    // on every request at once, as a daemon that has nothing for this user.
    void answerAsDaemon() {
        fnd::makeFolders(fnd::systemPath("/var/run"));
        daemonSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = VTNetMgrSocketPath();
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
        ASSERT_EQ(::bind(daemonSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(daemonSocket, 8), 0);
        hangingUp = std::thread([fd = daemonSocket] {
            for (int client; (client = ::accept(fd, nullptr, nullptr)) >= 0;) ::close(client);
        });
    }
    static bool until(const std::function<bool()>& done, int ms = 30000) { return QTest::qWaitFor(done, ms); }
    bool sequenceEnded() const {
        return !recorder.messages.isEmpty() &&
               (recorder.messages.back().startsWith("error") || recorder.messages.back().startsWith("finish"));
    }
    // The kit's lock file of the device, as another program of the suite would take it.
    QString lockFile() const { return systemRootFolder() + "/run/lock/skerrylink-" + LinkedModem::kDevice + ".lock"; }

    LinkedModem modem;
    ConnectorRecorder recorder;
    std::unique_ptr<VTSKLMobileConnector> connector;
    int daemonSocket = -1;
    std::thread hangingUp;
};
