/*
 * Runs the connection of one profile by turning its settings into daemon commands and passing
 * device work to the GSM kit. A successful connect, or any is-connected request, stores the
 * service identifier that the disconnect, session, update and listener calls then use. A second
 * copy survives when that identifier is cleared, so the end reason can still be asked for.
 * Connect, disconnect, property and update requests leave their result in errorCode_, while
 * is-connected does not. The device lock is released when a connect fails and after every
 * disconnect request.
 */
#include "VTConnection.h"

#include "Exceptions.h"
#include "VTRegistrationCore.h"
#include "VTSKLProfile.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace {

// Floating-point seconds as the daemon's u32: above 0 clamped and truncated.
uint32_t secondsToU32(double seconds) {
    // Written as a negated comparison so that NaN gives 0 too, as zero and negative values do.
    if (!(seconds > 0)) return 0;
    // Converting a double beyond the target's range is undefined, so the limit is tested first:
    // 5e9 gives 4294967295, while 90.7 goes on to be cut to 90.
    if (seconds >= double(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
    return uint32_t(std::trunc(seconds));
}

// A command handle released when it goes out of scope.
struct CommandDeleter {
    void operator()(VTNetAbstractCommandClient* command) const { releaseCommand(command); }
};
using Command = std::unique_ptr<VTNetAbstractCommandClient, CommandDeleter>;

void addText(VTNetCommandHandle command, int id, const std::optional<QString>& value) {
    // A missing value adds no parameter, but an empty string is still added. The UTF-8 buffer
    // lives only until this statement ends.
    if (value) addStringParam(command, id, value->toUtf8().constData());
}

void addNumber(VTNetCommandHandle command, int id, uint32_t value) {
    // Zero counts as not set and is left out of the command. Callers that have to send a zero use
    // addNumberParam directly, as updateSrv does.
    if (value) addNumberParam(command, id, int(value));
}

}  // namespace

VTConnection::VTConnection(VTSKLProfile& profile) : profile_(&profile) {}

// Destroying the object sends no disconnect request, so a link that is up is not ended from here.
// The listener is removed before the profile is closed and the identifier freed.
VTConnection::~VTConnection() {
    removeConnectionStatusListener();
    profile_->close();
    vtFree(serviceId_);
}

QString VTConnection::deviceName() const { return profile_->getDeviceName().value_or(QString()); }

std::optional<QString> VTConnection::getDeviceName() const { return profile_->getDeviceName(); }

std::optional<QString> VTConnection::getLastSessionGUID() const { return profile_->getLastConnectionSessionGUID(); }

uint32_t VTConnection::timeLimitToSend() const {
    const double profile = profile_->getTimeLimit();
    // A profile limit of 90.7 is sent as 90; with 0 in the profile and setTimeLimit(60), 60 is
    // sent.
    return profile > 0 ? secondsToU32(profile) : timeLimit_;
}

uint32_t VTConnection::bytesLimitToSend() const {
    const unsigned long profile = profile_->getBytesLimit();
    // unsigned long can be 64 bits wide. Without the clamp, 5368709120 bytes would wrap to
    // 1073741824; with it, 4294967295 is sent.
    return profile ? uint32_t(std::min<unsigned long>(profile, std::numeric_limits<uint32_t>::max())) : bytesLimit_;
}

uint32_t VTConnection::idleTimeToSend() const {
    const double profile = profile_->getIdleTime();
    return profile > 0 ? secondsToU32(profile) : idleTime_;
}

// Takes ownership of the string, which must not be the one already held, as that is freed first.
// Null clears the current service but leaves lastServiceId_ alone, which holds its own copy of the
// text.
void VTConnection::replaceServiceId(char* returned) {
    vtFree(serviceId_);
    serviceId_ = returned;
    if (returned) lastServiceId_ = returned;
}

QString VTConnection::copyConnectionTags(bool* hasImsi) const {
    const std::optional<QString> imsi = profile_->getIMSINumber();
    const bool known = imsi && !imsi->isEmpty();
    if (hasImsi) *hasImsi = known;
    // An unknown or empty IMSI gives "imsi=*;".
    return QStringLiteral("imsi=%1;").arg(known ? *imsi : QStringLiteral("*"));
}

bool VTConnection::connect2() {
    Command command(getConnectCommand());
    addText(command.get(), VTNetParamProviderName, profile_->getNetwork());
    addText(command.get(), VTNetParamDeviceName, profile_->getDeviceName());
    addText(command.get(), VTNetParamDeviceDescription, profile_->getModemName());
    addText(command.get(), VTNetParamAuthName, profile_->getAuthName());
    addText(command.get(), VTNetParamAuthPassword, profile_->getAuthPasswd());
    addText(command.get(), VTNetParamDialNumber, profile_->getDialNumber());
    addText(command.get(), VTNetParamAdditionalInfo, copyConnectionTags(nullptr));
    // The path is set by startConnectInit, so that has to run before this method for a script to
    // be sent.
    addText(command.get(), VTNetParamConnectScriptPath, connectScriptPath_);
    if (const auto dns = profile_->getDNSAddrs()) {
        // Empty and all-zero entries are dropped and the rest joined with semicolons. If nothing
        // is left, the parameter is omitted.
        QStringList servers;
        for (const QString& server : *dns)
            if (!server.isEmpty() && server != QLatin1String("0.0.0.0")) servers << server;
        if (!servers.isEmpty()) addText(command.get(), VTNetParamDNSAddresses, servers.join(QLatin1Char(';')));
    }
    addNumber(command.get(), VTNetParamBaudrate,
              uint32_t(std::min<unsigned long>(profile_->getMaxDownSpeed(), std::numeric_limits<uint32_t>::max())));
    addNumber(command.get(), VTNetParamTimeLimit, timeLimitToSend());
    addNumber(command.get(), VTNetParamBytesLimit, bytesLimitToSend());
    addNumber(command.get(), VTNetParamIdleTime, idleTimeToSend());
    addNumber(command.get(), VTNetParamIdleReminderTime, idleReminderTime_);
    addNumber(command.get(), VTNetParamMTU,
              uint32_t(std::min<unsigned long>(profile_->getMTU(), std::numeric_limits<uint32_t>::max())));
    setProperty(command.get(), VTNetPropReplyWanted, 1);
    errorCode_ = execCommand(command.get());
    const bool connected = errorCode_ == VTNetRetOK;
    // Only success replaces the service identifier. On failure the device lock is given up at
    // once; on success it is kept until disconnect.
    if (connected)
        replaceServiceId(getReturnString(command.get()));
    else
        unlockGsmLock();
    // Set to 1 whatever the outcome; only isConnected raises it to 2.
    state_ = 1;
    return connected;
}

int VTConnection::isConnected() {
    Command command(getIsConnectedCommand());
    addText(command.get(), VTNetParamDeviceName, profile_->getDeviceName());
    const int status = execCommand(command.get());
    // 2 is connected, 1 is not connected, and 0 is any other result. The status stays out of
    // errorCode_, so getErrorCode still reports the earlier request.
    state_ = status == VTNetRetOK ? 2 : status == VTNetRetNotConnected ? 1 : 0;
    // Done for every status: when no string comes back, the stored service is cleared, and
    // getSessionGUID and updateSrv then send nothing.
    replaceServiceId(getReturnString(command.get()));
    return state_;
}

bool VTConnection::disconnect() {
    Command command(getDisconnectCommand());
    // Without a known service the request still goes out, only without an identifier.
    if (serviceId_) addStringParam(command.get(), VTNetParamServiceID, serviceId_);
    setProperty(command.get(), VTNetPropReplyWanted, 1);
    errorCode_ = execCommand(command.get());
    command.reset();
    // The state is reset and the lock released even if the daemon reports an error; only the
    // return value and errorCode_ show it.
    state_ = 0;
    unlockGsmLock();
    return errorCode_ == VTNetRetOK;
}

std::optional<QString> VTConnection::getSessionGUID() {
    if (!serviceId_) return std::nullopt;
    Command command(makeGetPropertyCommand(VTNetParamSessionGUID));
    addStringParam(command.get(), VTNetParamServiceID, serviceId_);
    setProperty(command.get(), VTNetPropReplyWanted, 1);
    errorCode_ = execCommand(command.get());
    if (errorCode_ != VTNetRetOK) return std::nullopt;
    char* text = getReturnString(command.get());
    if (!text) return std::nullopt;
    // fromUtf8 copies the text, so the returned string can be freed before the GUID is handed on.
    const QString guid = QString::fromUtf8(text);
    vtFree(text);
    return guid;
}

uint32_t VTConnection::getEndReason() {
    // An is-connected request after the link's end forgets its service; the daemon keeps the reason by it.
    if (lastServiceId_.isEmpty()) return 0;
    Command command(makeGetPropertyCommand(VTNetParamEndReason));
    addStringParam(command.get(), VTNetParamServiceID, lastServiceId_.constData());
    setProperty(command.get(), VTNetPropReplyWanted, 1);
    errorCode_ = execCommand(command.get());
    // The reason arrives as the extended return code. A failed request gives 0 as well, so look at
    // errorCode_ to tell it from a link that no limit ended.
    return errorCode_ == VTNetRetOK ? uint32_t(getExtRetcode(command.get())) : 0;
}

bool VTConnection::updateSrv() {
    // With no service there is nothing to update, which counts as success and leaves errorCode_
    // unchanged.
    if (!serviceId_) return true;
    Command command(makeSetPropertyCommand());
    addStringParam(command.get(), VTNetParamServiceID, serviceId_);
    // Added without the zero check of addNumber, so a limit of 0 is sent to the daemon here, while
    // connect2 would leave it out.
    addNumberParam(command.get(), VTNetParamTimeLimit, int(timeLimitToSend()));
    addNumberParam(command.get(), VTNetParamBytesLimit, int(bytesLimitToSend()));
    addNumberParam(command.get(), VTNetParamIdleTime, int(idleTimeToSend()));
    setProperty(command.get(), VTNetPropReplyWanted, 1);
    errorCode_ = setProperties(command.get());
    return errorCode_ == VTNetRetOK;
}

sc::NetworkConnection* VTConnection::addConnectionStatusListener(VTNetBaseListener* listener) {
    // One listener at a time: a second call returns the existing registration and ignores its
    // argument. Remove the old one first to change it.
    if (statusListener_) return statusListener_;
    if (!serviceId_) return nullptr;
    // The leading :: selects the framework's function; without it the name would mean this method.
    statusListener_ = ::addConnectionStatusListener(serviceId_, listener);
    if (!statusListener_) VT_THROW("Error add listener for the connection. Invalid reference.");
    return statusListener_;
}

void VTConnection::removeConnectionStatusListener() {
    // Makes repeated calls harmless, so the destructor can call this whether or not a listener was
    // added.
    if (!statusListener_) return;
    ::removeConnectionStatusListener(statusListener_);
    statusListener_ = nullptr;
}

bool VTConnection::isConnectable() {
    const QString device = deviceName();
    if (device.isEmpty()) VT_THROW("Invalid connection profile");
    // Only the result 1 counts as ready; any other value gives false.
    return isDeviceReady(device) == 1;
}

int VTConnection::startConnectInit(VTGsmStatusCallback callback, void* context) {
    const QString setup = profile_->getGPRSSetupString().value_or(QString());
    const std::map<QString, QString> replacements{{QStringLiteral("[LABEL_APN_LINE]"), setup}};
    QString script;
    // The placeholder map is passed only when the profile has a setup string. It is a local, so
    // the pointer is valid only until this method returns.
    const int result =
        startConnectInitEx(profile_->getDeviceId(), deviceName(), profile_->getConnectInitString().value_or(QString()),
                           setup.isEmpty() ? nullptr : &replacements, callback, context, &script);
    // An empty result keeps the path from an earlier call.
    if (!script.isEmpty()) connectScriptPath_ = script;
    return result;
}

int VTConnection::startGetNetworkInfo(VTGsmStatusCallback callback, void* context) {
    return startGetNetworkInfoEx(profile_->getDeviceId(), deviceName(), callback, context);
}

int VTConnection::startGroundInit(VTGsmStatusCallback callback, void* context) {
    // The result is turned round: nonzero from the kit becomes 0 and zero becomes 1, whereas
    // startConnectInit passes its result on unchanged.
    return startGroundInitEx(profile_->getDeviceId(), deviceName(), profile_->getCoreInitString().value_or(QString()),
                             callback, context)
               ? 0
               : 1;
}

void VTConnection::continueGroundInit() { ::continueGroundInit(deviceName()); }

bool VTConnection::terminateOperation(VTGsmOperationHandle operation) { return ::terminateOperation(operation) != 0; }

bool VTConnection::isAcquiredGsmLock() { return isDeviceLocked(deviceName()); }

bool VTConnection::acquireGsmLock(double timeoutSeconds, bool flag) {
    return acquireDeviceLockEx(deviceName(), timeoutSeconds, flag) != 0;
}

// connect2 and disconnect also call this, so a lock taken with acquireGsmLock may already have
// been released by them.
bool VTConnection::unlockGsmLock() { return unlockDeviceLock(deviceName()) != 0; }
