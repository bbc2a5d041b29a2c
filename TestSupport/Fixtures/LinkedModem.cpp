/*
 * Runs a simulated modem behind a device link in the test's root, and stores a default profile
 * whose device name matches that link. The simulator exists from start() until stop(), which the
 * destructor also calls.
 */
#include "LinkedModem.h"

#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <QDir>
#include <QFile>

LinkedModem::~LinkedModem() { stop(); }

bool LinkedModem::start(const QString& systemRoot, const std::function<void(modemsim::Personality&)>& adapt,
                        const std::string& personality) {
    modemsim::Personality card = modemsim::Personality::Load(modemsim::Personality::Find(personality));
    // Cleared before `adapt` runs, so unsolicited lines a test adds there survive.
    card.unsolicited.clear();
    if (adapt) adapt(card);
    mSimulator = std::make_unique<modemsim::ModemSimulator>(std::move(card));
    mSimulator->Start();
    const QDir root(systemRoot);
    // QFile::link does not replace an existing name, so the root must not hold this link yet. On
    // false the simulator keeps running until stop().
    return root.mkpath(QStringLiteral("dev")) && root.mkpath(QStringLiteral("run/lock")) &&
           QFile::link(QString::fromStdString(mSimulator->SlavePath()), root.filePath("dev/cu." + kDevice));
}

void LinkedModem::stop() {
    if (!mSimulator) return;
    mSimulator->Stop();
    mSimulator.reset();
}

void storeCardProfile(const std::function<void(VTSKLProfile&)>& adapt) {
    VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
    VTSKLProfile* p = store->open(QStringLiteral("Huawei E220 vodafone"));
    p->setDeviceName(LinkedModem::kDevice);
    p->setNetwork(QStringLiteral("vodafone.de"));
    p->setDialNumber(QStringLiteral("*99#"));
    p->setPinNumber(QStringLiteral("1234"));
    p->setIMSINumber(QStringLiteral("262021234567891"));
    p->setCoreInitString(QStringLiteral("AT&F\\13[SKL]ATE1\\13"));
    p->setConnectInitString(QStringLiteral("AT&F\\13[SKL][LABEL_APN_LINE]"));
    p->setGPRSSetupString(QStringLiteral("write \"AT+CGDCONT=1,\\34IP\\34,\\34web.vodafone.de\\34\\13\""));
    // Runs after the defaults, so its changes override them.
    if (adapt) adapt(*p);
    store->setDefault(*p);
    p->close();
}
