#include "VTSKLSentProfile.h"

#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <QStringList>

QString sentProfileName(const VTSKLSentProfile& v, bool singleKonfigEdition) {
    if (singleKonfigEdition) return "SINGLE_KONFIG_NAME";
    // The name is a key of the store's "/"-separated paths: no part may nest it.
    const auto part = [](QString text) { return text.replace('/', '_'); };
    return QString("_%1_%2_%3")
        .arg(part(v.deviceName), part(v.imsiNumber.isEmpty() ? v.modemName : v.imsiNumber), part(v.protocol));
}

QString storeSentProfile(const VTSKLSentProfile& v, bool singleKonfigEdition) {
    const QString name = sentProfileName(v, singleKonfigEdition);
    VTSKLProfilesManager* manager = VTSKLProfilesManager::getInstance();
    VTSKLProfile* p = manager->open(name);
    try {
        p->setNetwork(v.providerName);
        p->setDeviceName(v.deviceName);
        // These two devices watch the line on their second port.
        const bool secondPort = v.deviceId == 5106 || v.deviceId == 5119;
        p->setMonitorDeviceName(secondPort ? v.deviceName.chopped(v.deviceName.isEmpty() ? 0 : 1) + "2" : v.deviceName);
        p->setProtocol(v.protocol);
        p->setAuthName(v.userName);
        p->setAuthPasswd(v.password);
        p->setDNSAddrs(v.dnsAddresses.split(','));
        p->setDialNumber(v.dialNumber);
        p->setMaxDownSpeed(v.readSpeed);
        p->setMaxUploadSpeed(v.writeSpeed);
        p->setModemName(v.modemName);
        p->setCoreInitString(v.coreInitString);
        p->setConnectInitString(v.connectInitString);
        p->setDeviceId(unsigned(v.deviceId));
        p->setGPRSSetupString(v.gprsSetup);
        p->setOperatorID(v.operatorID);
        p->setRoamingSituation(v.roamingSituation);
        p->setHomeProviderName(v.homeProviderName);
        p->setHomeOperatorID(v.homeOperatorID);
        p->setPinNumber(v.pinNumber);
        p->setManualSelectedNetwork(v.manualSelectedNetwork);
        p->setIMSINumber(v.imsiNumber);
        p->setIMEINumber(v.imeiNumber);
        manager->setDefault(*p);
    } catch (...) {
        p->close();
        throw;
    }
    p->close();
    return name;
}
