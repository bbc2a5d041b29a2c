// The application manager's answers to the programs that drive it over its control interface:
// the menu-bar extra (connect, disconnect, configuration dialog) and the profile sender.
#include "Localized.h"
#include "VTException.h"
#include "VTSKLAppRepository.h"
#include "VTSKLController.h"
#include "VTSKLManager.h"
#include "VTSKLMenuManager.h"
#include "VTSKLSentProfile.h"
#include "VTSKLSheetsManager.h"

#include <QAction>
#include <QDebug>
#include <QHostAddress>
#include <QRegularExpression>

namespace {

// The dock menu's connect item is found by this tag and not by its text, so the number must match
// the one given to the item.
constexpr int kDockConnectTag = 6002;

// Covers the Unicode control category, which includes carriage return, line feed, tab and NUL. A
// carriage return inside a dial number, for example, would end the AT command early and turn the
// rest into another one.
bool hasControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// The label of the first value another program may not set, or empty: texts reach AT commands,
// the daemon's dial-up set-up and file names.
QString refusedValue(const VTSKLSentProfile& v) {
    // Pairs each label with a pointer into the caller's profile, so nothing is copied. The first
    // match in this order is reported, by label alone, which keeps passwords and PINs out of the
    // message and the log.
    const std::pair<const char*, const QString*> texts[] = {{"ProviderName", &v.providerName},
                                                            {"DeviceName", &v.deviceName},
                                                            {"Protokoll", &v.protocol},
                                                            {"UserName", &v.userName},
                                                            {"Password", &v.password},
                                                            {"DNSaddresses", &v.dnsAddresses},
                                                            {"DialNumber", &v.dialNumber},
                                                            {"ModemName", &v.modemName},
                                                            {"CoreInitString", &v.coreInitString},
                                                            {"ConnectInitString", &v.connectInitString},
                                                            {"GPRSSetup", &v.gprsSetup},
                                                            {"HomeProviderName", &v.homeProviderName},
                                                            {"PinNr", &v.pinNumber},
                                                            {"ImsiNumber", &v.imsiNumber},
                                                            {"ImeiNumber", &v.imeiNumber}};
    for (const auto& [label, text] : texts)
        if (hasControlCharacter(*text)) return label;
    // The name has to be a single path component: "ttyUSB0" passes, while "../ttyUSB0" is refused
    // for its slash and its dots.
    if (v.deviceName.isEmpty() || v.deviceName.contains('/') || v.deviceName.contains("..")) return "DeviceName";
    // Accepts nothing at all, a single 0, or four to eight digits: "1234" passes, "123" does not.
    // The pattern's end also matches before a final line feed, so the control character check has
    // to come first.
    static const QRegularExpression pin(QStringLiteral("^(|0|[0-9]{4,8})$"));
    if (!pin.match(v.pinNumber).hasMatch()) return "PinNr";
    // An empty list passes and doubled commas are skipped. A part made only of spaces is not
    // skipped, is trimmed to nothing and is refused as no address.
    for (const QString& address : v.dnsAddresses.split(',', Qt::SkipEmptyParts))
        if (QHostAddress(address.trimmed()).isNull()) return "DNSaddresses";
    return {};
}

}  // namespace

// GroundInit does not count as busy, although process only queues a request in that state.
bool VTSKLManager::sklIsBusy() const {
    return state == Connected || state == ProfileChange || state == Connecting || state == Disconnecting ||
           state == ConnectInit;
}

// During a profile change or a connect initialisation the request is dropped. In states such as
// GroundInit it is kept by name in postUpdateSel, which holds one action, so a later request
// replaces an earlier one.
void VTSKLManager::invokeProcess() {
    switch (state) {
    case Idle:
    case Connected:
    case Connecting:
    case Disconnecting: process(); break;
    case ProfileChange:
    case ConnectInit: break;
    default: postUpdateSel = "process";
    }
}

// The result tells whether the request was taken. Connect while Connected, Disconnect while Idle
// and any other text give false and change nothing.
bool VTSKLManager::invokeDockMenuItem(const QString& action) {
    // Connect never ends a link and Disconnect never starts one. A Connect while the link ends
    // waits for its end, which the status line follows.
    if (action == QLatin1String("Connect") && state == Disconnecting) {
        // Read and cleared when status 0 arrives; an invalid connection (-1) clears it without
        // connecting.
        connectAfterLinkEnd = true;
        return true;
    }
    bool stands = false;
    if (action == QLatin1String("Connect")) stands = state == Idle || state == GroundInit;
    if (action == QLatin1String("Disconnect")) stands = state == Connected || state == Connecting;
    if (!stands) return false;
    if (state == GroundInit) {
        process();
        return true;
    }
    // The request goes through the menu item, so it runs the same action as a click, and an item
    // that is disabled at the moment also refuses the remote request.
    QAction* item = VTSKLMenuManager::itemWithTag(ctrl ? ctrl->applicationDockMenu() : nullptr, kDockConnectTag);
    if (!item || !item->isEnabled()) return false;
    item->trigger();
    return true;
}

void VTSKLManager::reopen() {
    if (ctrl) ctrl->reopen();
}

// The dialog opens at once only when Idle. A running profile change drops the request; any other
// state leaves it in postUpdateSel, in place of whatever waited there.
void VTSKLManager::invokeConfiguration() {
    if (state == Idle)
        configDialog();
    else if (state != ProfileChange)
        postUpdateSel = "configDialog";
}

// Checks all values before anything is stored, so a refused profile leaves no part behind. Both a
// refusal and a failed store show a sheet and return false to the sender.
bool VTSKLManager::addProfileName(const VTSKLSentProfile& values) {
    const QString refused = refusedValue(values);
    if (!refused.isEmpty()) {
        qWarning().noquote() << "VTSKLManager: SKL Profile Management Error: refused value" << refused;
        VTSKLSheetsManager::getInstance().sheetGeneralSKLRepositoryError(
            SKLText::localized("The profile's value %1 cannot be used.").arg(refused));
        return false;
    }
    try {
        qInfo("DeviceNumber %d", int(values.deviceId));
        const QString name = storeSentProfile(values, VTAppRepository().isSingleKonfigEdition());
        // Only logs a name. Its last character is replaced by 2, so "ttyUSB0" is logged as
        // "ttyUSB2". The earlier refusal of an empty device name guarantees a character to cut.
        if (values.deviceId == 5106 || values.deviceId == 5119)
            qInfo().noquote() << "set monitor device name" << values.deviceName.chopped(1) + "2";
        // Runs after the store, so the hook can work on the profile just written.
        runHook(VTAppRepository().getHookNameTuneConnectionProfile());
        qInfo().noquote() << "stored profile" << name;
        return true;
    } catch (const fnd::VTException& e) {
        qWarning("VTSKLManager: SKL Profile Management Error: %s", e.what());
        VTSKLSheetsManager::getInstance().sheetGeneralSKLRepositoryError(QString::fromUtf8(e.what()));
        return false;
    }
}

// The error code is ignored; only the description reaches the user, and the sender gets true in
// every case.
bool VTSKLManager::sendLastErrorCode(unsigned long, const QString& description) {
    VTSKLSheetsManager::getInstance().sheetSKLConfigError(description);
    return true;
}
