#include "VTGsmKit.h"

#include "DeviceAccessLock.h"
#include "GsmCommandText.h"
#include "GsmDeviceTypes.h"
#include "GsmDialogue.h"
#include "GsmOperation.h"
#include "PinRequest.h"
#include "UnsolicitedCodes.h"

#include "SerialClock/SerialPortList.h"
#include "SerialClock/SerialPortNames.h"
#include "SerialClock/SerialPortResolver.h"

#include <QtDebug>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using gsmkit::GsmDialogue;
using gsmkit::GsmFailure;
using gsmkit::GsmOperation;

namespace {

// The +CREG stats that end the search.
constexpr int kRegisteredHome = 1;
constexpr int kRegistrationDenied = 3;
constexpr int kRegisteredRoaming = 5;
constexpr int kNotSearching = 0;
// Polls without a search before the network counts as not found.
constexpr int kNotSearchingPolls = 5;
constexpr qint64 kPollMs = 1000;
constexpr qint64 kLinkEndPollMs = 50;

// The SIM PIN of setPin, whether the SIM has refused it, and whether the kit answers the SIM's
// request at all.
struct PinSetting {
    std::mutex mutex;
    QString pin;
    bool refused = false;
    bool kitAnswers = true;
};

PinSetting& pinSetting() {
    static PinSetting setting;
    return setting;
}

// What each device last said of its SIM (+CPIN?): a card plugged in again asks for its PIN anew.
struct SimStates {
    std::mutex mutex;
    std::map<QString, int> states;
};

SimStates& simStates() {
    static SimStates states;
    return states;
}

int noteSimState(const QString& deviceName, int state) {
    SimStates& known = simStates();
    std::lock_guard<std::mutex> guard(known.mutex);
    known.states[deviceName] = state;
    return state;
}

int readPinState(GsmDialogue& modem, const QString& deviceName) { return noteSimState(deviceName, modem.pinState()); }

// The registration time-out in ms: SKL_GSM_REGISTRATION_TIMEOUT seconds, 60 by default.
qint64 registrationTimeoutMs() {
    bool ok = false;
    const double seconds = qEnvironmentVariable("SKL_GSM_REGISTRATION_TIMEOUT").toDouble(&ok);
    return ok && seconds > 0 ? qint64(seconds * 1000) : 60000;
}

// The operations of this process on one device take turns, as its port opens for one at a time.
std::mutex& turnOf(const QString& deviceName) {
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<std::mutex>> turns;
    std::lock_guard<std::mutex> lock(guard);
    std::unique_ptr<std::mutex>& turn = turns[deviceName];
    if (!turn) turn = std::make_unique<std::mutex>();
    return *turn;
}

// Holds the device's turn and its access lock while an operation talks to the device: another
// program's use makes the device busy (a running link's pppd too, by its UUCP lock at the port's
// opening); a link of this process that ends is waited for until its pppd has left the line. An
// operation terminated while it waited ends there.
class DeviceUse {
  public:
    explicit DeviceUse(GsmOperation& operation) : deviceName_(operation.deviceName()), turn_(turnOf(deviceName_)) {
        operation.checkpoint();
        while (DeviceAccessLock::linkEnding(deviceName_))
            if (!operation.pause(kLinkEndPollMs)) operation.checkpoint();
        if (!DeviceAccessLock::acquire(deviceName_, 0)) throw GsmFailure(VTGsmDeviceBusy, "the device is in use");
    }
    ~DeviceUse() { DeviceAccessLock::release(deviceName_); }
    DeviceUse(const DeviceUse&) = delete;
    DeviceUse& operator=(const DeviceUse&) = delete;

  private:
    QString deviceName_;
    std::unique_lock<std::mutex> turn_;
};

void sendCommands(GsmDialogue& modem, GsmOperation& operation, const QStringList& commands) {
    for (const QString& command : commands) {
        operation.checkpoint();
        if (!modem.raw(command)) throw GsmFailure(VTGsmUndefinedError, "the modem refused an init command");
    }
}

// The SIM ready. The PIN of setPin goes first, once: after a refusal it is not sent again until
// setPin gives another. Without it the user is asked, when the kit has a window; each PIN typed is
// sent once, and a refusal is told in the next request. Otherwise the SIM's request ends the
// initialisation.
void unlockSim(GsmDialogue& modem, GsmOperation& operation) {
    bool refused = false;
    const QString& device = operation.deviceName();
    for (int state = readPinState(modem, device); state != 1; state = readPinState(modem, device)) {
        if (state != 2) throw GsmFailure(VTGsmSimError, "the SIM is missing or blocked");
        PinSetting& setting = pinSetting();
        QString stored;
        {
            std::lock_guard<std::mutex> guard(setting.mutex);
            if (!setting.kitAnswers) throw GsmFailure(VTGsmSimError, "the SIM asks for a PIN");
            if (!setting.refused) stored = setting.pin;
        }
        const std::optional<QString> pin = stored.isEmpty() ? gsmkit::askUserForPin(operation, refused) : stored;
        if (!pin) throw GsmFailure(VTGsmSimError, "no PIN was entered");
        operation.checkpoint();
        qInfo("VTGsmKit: sending PIN ****");
        if (modem.enterPin(*pin)) {
            noteSimState(device, 1);
            return;
        }
        qWarning("VTGsmKit: the SIM refused the PIN");
        refused = true;
        if (stored.isEmpty()) continue;
        std::lock_guard<std::mutex> guard(setting.mutex);
        if (setting.pin == stored) setting.refused = true;
    }
}

// Waits for the network: 5 at home, 4 roaming; 6 denied, 9 not found; 11 after the time-out,
// then on when continueGroundInit says so.
void awaitRegistration(GsmDialogue& modem, GsmOperation& operation) {
    const qint64 timeout = registrationTimeoutMs();
    int notSearching = 0;
    for (qint64 waited = 0;; waited += kPollMs) {
        operation.checkpoint();
        const int stat = modem.registration();
        if (stat == kRegisteredHome) return operation.post(VTGsmAtHome);
        if (stat == kRegisteredRoaming) return operation.post(VTGsmRoaming);
        if (stat == kRegistrationDenied) throw GsmFailure(VTGsmRegistrationDenied, "registration denied");
        notSearching = stat == kNotSearching ? notSearching + 1 : 0;
        if (notSearching >= kNotSearchingPolls) throw GsmFailure(VTGsmNetworkNotFound, "no network");
        if (waited >= timeout) {
            operation.post(VTGsmRegistrationTimeout);
            if (!operation.waitForContinue()) operation.checkpoint();
            waited = 0;
            continue;
        }
        if (!operation.pause(kPollMs)) operation.checkpoint();
    }
}

// The device's lock and port are given back before the last event, so that its handler finds
// the device free.
void groundInit(GsmOperation& operation, const QStringList& commands) {
    {
        DeviceUse use(operation);
        GsmDialogue modem(operation.deviceName());
        operation.post(VTGsmInitializingDevice);
        sendCommands(modem, operation, commands);
        operation.post(VTGsmAccessingSim);
        unlockSim(modem, operation);
        modem.radioOn();
        operation.post(VTGsmAntennaOn);
        operation.post(VTGsmSearchingNetwork);
        awaitRegistration(modem, operation);
    }
    operation.postResult(0);
}

// The access technology of +COPS as the kit's bearer words.
fnd::PlistValue::Dictionary bearerOf(int accessTechnology) {
    const bool edge = accessTechnology == 3;
    const bool hsdpa = accessTechnology >= 4 && accessTechnology <= 6;
    return {{"BeareType", fnd::PlistValue(int64_t(std::max(accessTechnology, 0)))},
            {"Ost2GCellType", fnd::PlistValue(int64_t(edge ? 1 : 0))},
            {"OstHSDPAProgr", fnd::PlistValue(int64_t(hsdpa ? 1 : 0))}};
}

fnd::PlistValue::Dictionary readNetworkInfo(GsmOperation& operation) {
    DeviceUse use(operation);
    GsmDialogue modem(operation.deviceName());
    // A card plugged in again whose SIM waits for its PIN has no network to read: its empty
    // answers would pass for another network.
    if (readPinState(modem, operation.deviceName()) != 1) throw GsmFailure(VTGsmSimError, "the SIM is not open");
    const auto shortName = modem.currentOperator(1);
    operation.checkpoint();
    const auto numeric = modem.currentOperator(2);
    const int signal = modem.signalPercent();
    const int status = modem.registration();
    const QString imsi = modem.imsi();
    const QString home = imsi.left(5);
    const QString operatorId = numeric ? numeric->name : QString();

    // The displays drop the first word of an operator's name: the numeric id leads it.
    const std::string operatorName =
        !shortName
            ? std::string()
            : (operatorId.isEmpty() ? shortName->name : operatorId + QLatin1Char(' ') + shortName->name).toStdString();

    fnd::PlistValue::Dictionary info = bearerOf(numeric ? numeric->accessTechnology : -1);
    info["OperatorShortName"] = operatorName;
    info["OperatorID"] = int64_t(operatorId.toLongLong());
    info["SignalStrength"] = int64_t(signal);
    info["NetworkStatus"] = int64_t(status);
    info["SimNumber"] = imsi.toStdString();
    info["HomeOperatorID"] = int64_t(home.toLongLong());
    info["HomeOperatorShortName"] = operatorId == home ? operatorName : std::string();
    return info;
}

fnd::PlistValue::Dictionary readDeviceInfo(GsmOperation& operation) {
    DeviceUse use(operation);
    GsmDialogue modem(operation.deviceName());
    return {{"SerDevOstranOidFWV", modem.revision().toStdString()},
            {"SerDevOstranSerial", modem.serialNumber().toStdString()}};
}

void sendConnectInit(GsmOperation& operation, const QStringList& commands) {
    DeviceUse use(operation);
    GsmDialogue modem(operation.deviceName());
    sendCommands(modem, operation, commands);
}

}  // namespace

int startGroundInitEx(unsigned, const QString& deviceName, const QString& initText, VTGsmStatusCallback callback,
                      void* context) {
    const auto commands = gsmkit::commandsOf(initText);
    if (!commands) return 0;
    return GsmOperation::start(deviceName, callback, context,
                               [commands = *commands](GsmOperation& operation) { groundInit(operation, commands); })
               ? 1
               : 0;
}

void continueGroundInit(const QString& deviceName) { GsmOperation::continueOn(deviceName); }

int startConnectInitEx(unsigned, const QString& deviceName, const QString& connectInitText,
                       const std::map<QString, QString>* replacements, VTGsmStatusCallback callback, void* context,
                       QString* scriptPath) {
    if (scriptPath) scriptPath->clear();
    const auto commands = gsmkit::commandsOf(connectInitText, replacements);
    if (!commands) return 0;
    return GsmOperation::start(deviceName, callback, context,
                               [commands = *commands](GsmOperation& operation) {
                                   sendConnectInit(operation, commands);
                                   operation.postResult(0);
                               })
               ? 1
               : 0;
}

int startGetNetworkInfoEx(unsigned, const QString& deviceName, VTGsmStatusCallback callback, void* context) {
    return GsmOperation::start(deviceName, callback, context,
                               [](GsmOperation& operation) { operation.postDictionary(readNetworkInfo(operation)); })
               ? 1
               : 0;
}

int getTheDeviceInfo(unsigned, const QString& port, VTGsmStatusCallback callback, void* context) {
    return GsmOperation::start(port, callback, context,
                               [](GsmOperation& operation) { operation.postDictionary(readDeviceInfo(operation)); })
               ? 1
               : 0;
}

int startPowerOffDeviceEx(unsigned, const QString& deviceName, VTGsmStatusCallback, void*) {
    return GsmOperation::start(deviceName, nullptr, nullptr,
                               [](GsmOperation& operation) {
                                   DeviceUse use(operation);
                                   GsmDialogue(operation.deviceName()).radioOff();
                               })
               ? 1
               : 0;
}

int terminateOperation(VTGsmOperationHandle operation) { return GsmOperation::terminate(operation) ? 1 : 0; }

bool isDeviceLocked(const QString& deviceName) { return DeviceAccessLock::isLocked(deviceName); }

int acquireDeviceLockEx(const QString& deviceName, double timeoutSeconds, bool forLink) {
    if (!forLink) return DeviceAccessLock::acquire(deviceName, timeoutSeconds) ? 1 : 0;
    // A link takes the line once the operation of this process that talks on it has ended: pppd
    // must not find the line open.
    std::unique_lock<std::mutex> turn(turnOf(deviceName), std::defer_lock);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(timeoutSeconds, 0.0));
    while (!turn.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    return DeviceAccessLock::acquire(deviceName, left, true) ? 1 : 0;
}

int unlockDeviceLock(const QString& deviceName) { return DeviceAccessLock::release(deviceName) ? 1 : 0; }

int isDeviceReady(const QString& deviceName) {
    if (!serialclock::SerialPortResolver::Resolve(deviceName)) return 0;
    // An operation of this process that has the device, or another program's lock, stands for
    // an answer: opening the port beside them would find it busy, and them busy too.
    std::unique_lock<std::mutex> turn(turnOf(deviceName), std::try_to_lock);
    if (!turn.owns_lock() || DeviceAccessLock::isLocked(deviceName) || !DeviceAccessLock::acquire(deviceName, 0))
        return 1;
    int ready = 0;
    try {
        GsmDialogue modem(deviceName, 2000);
        ready = modem.raw(QStringLiteral("AT\r")) ? 1 : 0;
    } catch (const GsmFailure& failure) {
        ready = failure.event == VTGsmDeviceBusy ? 1 : 0;
    }
    DeviceAccessLock::release(deviceName);
    return ready;
}

bool isSimWaitingForPin(const QString& deviceName) {
    SimStates& known = simStates();
    std::lock_guard<std::mutex> guard(known.mutex);
    const auto found = known.states.find(deviceName);
    return found != known.states.end() && found->second == 2;
}

void setPin(const char* pin) {
    PinSetting& setting = pinSetting();
    std::lock_guard<std::mutex> guard(setting.mutex);
    const QString given = pin ? QString::fromLatin1(pin) : QString();
    if (!given.isEmpty() && !gsmkit::isPin(given)) qWarning("VTGsmKit: the PIN is not 4 to 8 digits; none is sent");
    const QString usable = gsmkit::isPin(given) ? given : QString();
    if (usable != setting.pin) setting.refused = false;
    setting.pin = usable;
}

void setMainWindow(QWidget* window) { gsmkit::setPinWindow(window); }

void setPinRequestListener(VTGsmPinRequestListener listener, void* context) {
    gsmkit::setPinListener([listener, context](bool asking) {
        if (listener) listener(asking, context);
    });
}

void setDeviceNetPinKitSupport(int enabled) {
    PinSetting& setting = pinSetting();
    std::lock_guard<std::mutex> guard(setting.mutex);
    setting.kitAnswers = enabled != 0;
}

void initUnsolicitedMessageHandling(unsigned, const QString& port) { gsmkit::watchUnsolicited(port); }

QString vtGsmGetDeviceTypeDescr(unsigned deviceId) { return gsmkit::deviceTypeOf(deviceId); }

int devicesIteration(VTGsmDeviceCallback callback, void* context) {
    const auto& names = serialclock::SerialPortNames::Shipped();
    const auto extra = serialclock::SerialPortList::ExtraPorts();
    int count = 0;
    for (const auto& port : serialclock::SerialPortList::Read()) {
        const bool named = names.Knows(port.Name) ||
                           std::any_of(extra.begin(), extra.end(), [&](const auto& e) { return e.Name == port.Name; });
        if (!named) continue;
        ++count;
        if (!callback) continue;
        const QByteArray name = port.Name.toUtf8();
        void* const params[1] = {const_cast<char*>(name.constData())};
        callback(context, params, 1);
    }
    return count;
}
