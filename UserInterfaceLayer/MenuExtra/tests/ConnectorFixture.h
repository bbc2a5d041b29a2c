#pragma once
// The menu-bar item of a user whose main application is installed and whose default profile
// names the modem simulator's port (linked as <root>/dev/cu.<name> under a temporary system
// root), with a recorder of everything the connector tells its delegate.
#include "MenuExtraFixture.h"
#include "StandardFolders.h"
#include "VTConnectionManager.h"
#include "VTNetMsg.h"
#include "VTSKLMobileConnector.h"
#include "VTSKLProfile.h"

#include "ModemSimulator.h"
#include "Personality.h"

#include <QFile>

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
    static inline const QString kDevice = QStringLiteral("HUAWEIMobile-Modem");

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
        if (sim) sim->Stop();
        ::unsetenv("SKL_ALLOW_PTY_MODEM");
        ::unsetenv("SKL_ROOT");
        MenuExtraFixture::TearDown();
    }
    void startModem(const std::function<void(modemsim::Personality&)>& adapt = {}) {
        modemsim::Personality p = modemsim::Personality::Load(modemsim::Personality::Find("huawei"));
        p.unsolicited.clear();
        if (adapt) adapt(p);
        sim = std::make_unique<modemsim::ModemSimulator>(std::move(p));
        sim->Start();
        ASSERT_TRUE(QFile::link(QString::fromStdString(sim->SlavePath()), systemRootFolder() + "/dev/cu." + kDevice));
    }
    static void makeProfile() {
        VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
        VTSKLProfile* p = store->open(QStringLiteral("Huawei E220 vodafone"));
        p->setDeviceName(kDevice);
        p->setNetwork(QStringLiteral("vodafone.de"));
        p->setDialNumber(QStringLiteral("*99#"));
        p->setPinNumber(QStringLiteral("1234"));
        p->setIMSINumber(QStringLiteral("262021234567891"));
        p->setCoreInitString(QStringLiteral("AT&F\\13[SKL]ATE1\\13"));
        p->setConnectInitString(QStringLiteral("AT&F\\13[SKL][LABEL_APN_LINE]"));
        p->setGPRSSetupString(QStringLiteral("write \"AT+CGDCONT=1,\\34IP\\34,\\34web.vodafone.de\\34\\13\""));
        store->setDefault(*p);
        p->close();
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
    QString lockFile() const { return systemRootFolder() + "/run/lock/skerrylink-" + kDevice + ".lock"; }

    std::unique_ptr<modemsim::ModemSimulator> sim;
    ConnectorRecorder recorder;
    std::unique_ptr<VTSKLMobileConnector> connector;
    int daemonSocket = -1;
    std::thread hangingUp;
};
