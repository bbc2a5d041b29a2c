/*
 * Puts command objects, status listeners and readable texts behind plain functions that C callers
 * can use. A command goes through a fixed order: a factory makes it, the add functions fill it,
 * execCommand runs it, the return getters read its answer and releaseCommand deletes it. Failures
 * travel by return value, with the text kept in one process-wide last error, and the guarded
 * helper turns exceptions into both. Listeners are objects scheduled on the caller's run loop;
 * they write into the caller's record and then call its callback. The last functions offer the
 * same texts as Qt types.
 */
#include "VTNetWorker.h"

#include "NetworkConnection.h"
#include "RunLoop.h"
#include "SCError.h"
#include "VTNetAbstractCommandClient.h"
#include "VTNetGeneralCommandClient.h"
#include "VTNetReachability.h"
#include "VTNetReadStatisticsCommandClient.h"
#include "VTNetStartConnCommandClient.h"
#include "VTNetStopConnCommandClient.h"
#include "VTRegistrationCore.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

// Indexed by parameter id, side by side with VTNetParamsTypes: id 6 is "Baudrate" here and has
// type 2 there. A change to one table needs the same change in the other, and in hasTableEntry.
// The texts also serve as translation keys, so rewording one loses its translations.
const char* const VTNetParamsTitles[13] = {
    "PList File Name",        "Provider Name", "Device Name",          "Authentication Name", "Authentication Password",
    "DNS Addresses",          "Baudrate",      "Dial Number",          "Session GUID",        "Connection time limit",
    "Connection bytes limit", "Service ID",    "Connection Idle time",
};
const int VTNetParamsTypes[13] = {1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 2};

namespace {

// Owned block from vtMalloc, or null when there is no error. Only copyLastError replaces it.
char* lastError = nullptr;

bool hasTableEntry(int id) { return id >= 0 && id <= 12; }

// Texts of the interface are looked up in the program's translations; without one they stay as they are.
QString localized(const char* key) { return QCoreApplication::translate("VTNetWorker", key); }

// Allocates with vtMalloc, because callers free the result with vtFree; one extra byte holds the
// terminator. Null when the allocation fails.
char* copyToBlock(const QByteArray& bytes) {
    char* block = static_cast<char*>(vtMalloc(size_t(bytes.size()) + 1));
    if (!block) return nullptr;
    std::memcpy(block, bytes.constData(), size_t(bytes.size()));
    block[bytes.size()] = '\0';
    return block;
}

// Ordered like the steps, largest first, with one unit more than there are steps: the last is for
// values below the smallest step.
constexpr const char* kByteUnits[4] = {"GB", "MB", "KB", "B"};
constexpr double kHertzSteps[3] = {1e9, 1e6, 1e3};
constexpr const char* kHertzUnits[4] = {"GHz", "MHz", "KHz", "Hz"};

// Taking the arrays by reference fixes their sizes at compile time, so a table with the wrong
// number of entries does not compile.
QString readable(double value, const double (&steps)[3], const char* const (&units)[4]) {
    const VTScaledValue s = vtScaleValue(value, steps);
    return QString::number(s.value, 'f', s.decimals) + localized(units[s.unit]);
}

// Clamping first keeps the later cast to an integer defined: a negative value becomes 0 and a huge
// one the 32-bit maximum.
double wholeSeconds(double value) { return std::trunc(std::clamp(value, 0.0, 4294967295.0)); }

// Gives hours:minutes:seconds, with days in front only above 24 full hours: 3725 gives "01:02:05",
// 86400 gives "24:00:00" and 90061 gives "01:01:01:01".
QByteArray timeIntervalText(double seconds) {
    const auto s = uint64_t(wholeSeconds(seconds));
    const uint64_t hours = s / 3600;
    const uint64_t minutes = uint64_t(wholeSeconds(seconds / 60)) % 60;
    const uint64_t secs = s % 60;
    char text[32];
    if (hours > 24)
        std::snprintf(text, sizeof text, "%02.f:%02.f:%02.f:%02.f", double(hours / 24), double(hours % 24),
                      double(minutes), double(secs));
    else
        std::snprintf(text, sizeof text, "%02.f:%02.f:%02.f", double(hours), double(minutes), double(secs));
    return text;
}

// Nothing thrown leaves the interface: what was thrown becomes the last error and the caller
// gets the function's failure value.
template <class Body>
auto guarded(decltype(std::declval<Body>()()) failure, Body body) {
    // The failure value has the body's own return type, as both returns must agree for the deduced
    // result. That is why callers cast their nullptr or spell out the lambda's type.
    try {
        return body();
    } catch (const std::exception& e) {
        // The text is copied at once, since the exception and its message end with this handler.
        copyLastError(e.what());
    } catch (...) {
        copyLastError("Unknown failure");
    }
    return failure;
}

// Form for bodies without a result: a dummy 0 lets them share the handlers above.
template <class Body>
void guarded(Body body) {
    guarded(0, [&] {
        body();
        return 0;
    });
}

// Fills both fields of the caller's record before calling back, so the callback sees a matching
// pair. The PPP status stays 0 when the extended status cannot be had, lacks the entry or holds
// something other than a number.
void statusChanged(sc::NetworkConnection& connection, int status, VTNetBaseListener* listener) {
    listener->status = uint32_t(status);
    uint32_t pppStatus = 0;
    // A second, short-lived connection object for the same service, made without a callback, is
    // used only for the extended status query.
    const sc::NetworkConnection current(connection.copyServiceID());
    if (const std::optional<fnd::PlistValue> extended = current.copyExtendedStatus()) {
        if (const fnd::PlistValue* ppp = extended->find("PPP"))
            if (const fnd::PlistValue* number = ppp->find("Status"); number && number->isNumber())
                pppStatus = uint32_t(number->intValue());
    } else {
        std::printf("%s\n", sc::SCErrorString(sc::SCError()));
    }
    listener->extendedStatus = pppStatus;
    if (listener->callback) listener->callback(listener);
}

}  // namespace

extern "C" {

// The pointer is borrowed: do not free it, and copy the text if it is needed beyond the next
// copyLastError, which a later execCommand may trigger.
const char* getLastError() { return lastError; }

// The old block is freed before the new text is read, so the argument must not be the pointer from
// getLastError. Null or empty text clears the error.
void copyLastError(const char* text) {
    vtFree(lastError);
    lastError = text && *text ? copyToBlock(QByteArray(text)) : nullptr;
}

int getParamsCount() { return 12; }

// The length is written without a check, so it must not be null; it stays untouched when the
// result is null.
uint16_t* getParamTitleUnicode(int id, int* length) {
    return guarded(static_cast<uint16_t*>(nullptr), [&]() -> uint16_t* {
        if (!hasTableEntry(id)) return nullptr;
        const QString title = localized(VTNetParamsTitles[id]);
        auto* block = static_cast<uint16_t*>(vtMalloc(sizeof(uint16_t) * size_t(title.size() + 1)));
        if (!block) return nullptr;
        std::memcpy(block, title.utf16(), sizeof(uint16_t) * size_t(title.size()));
        *length = int(title.size());
        return block;
    });
}

char* getParamTitle(int id) {
    return guarded(static_cast<char*>(nullptr), [&]() -> char* {
        return hasTableEntry(id) ? copyToBlock(localized(VTNetParamsTitles[id]).toUtf8()) : nullptr;
    });
}

// 0 means an id outside the table.
int getParamType(int id) { return hasTableEntry(id) ? VTNetParamsTypes[id] : 0; }

// Like the other factories below, hands ownership to the caller, who ends it with releaseCommand;
// null means that creation threw.
VTNetCommandHandle getConnectCommand() {
    return guarded(VTNetCommandHandle(nullptr), [] { return VTNetCommandHandle(new VTNetStartConnCommandClient()); });
}
VTNetCommandHandle getDisconnectCommand() {
    return guarded(VTNetCommandHandle(nullptr), [] { return VTNetCommandHandle(new VTNetStopConnCommandClient()); });
}
VTNetCommandHandle getIsConnectedCommand() {
    return guarded(VTNetCommandHandle(nullptr),
                   [] { return VTNetCommandHandle(new VTNetGeneralCommandClient(VTNetMsgIsConnected)); });
}
VTNetCommandHandle makeSetPropertyCommand() {
    return guarded(VTNetCommandHandle(nullptr),
                   [] { return VTNetCommandHandle(new VTNetGeneralCommandClient(VTNetMsgSetProperties)); });
}
VTNetCommandHandle makeGetPropertyCommand(int id) {
    return guarded(VTNetCommandHandle(nullptr),
                   [id] { return VTNetCommandHandle(new VTNetGeneralCommandClient(VTNetMsgGetProperty, id)); });
}
VTNetCommandHandle getSessionStatisticsCommand() {
    return guarded(VTNetCommandHandle(nullptr),
                   [] { return VTNetCommandHandle(new VTNetReadStatisticsCommandClient()); });
}

void addNumberParam(VTNetCommandHandle cmd, int id, int number) {
    guarded([&] { cmd->addNumberParam(VTNetParams(id), unsigned(number)); });
}

// Counts the separators to choose the kind of parameter: "a,b;c" has two and goes as an array of 3
// items, a text without any goes as a single string. Null is sent as an empty text.
void addStringParam(VTNetCommandHandle cmd, int id, const char* text) {
    guarded([&] {
        const char* t = text ? text : "";
        const auto separators =
            std::count_if(t, t + std::strlen(t), [](char c) { return c == ',' || c == ':' || c == ';'; });
        if (separators == 0)
            cmd->addStringParam(VTNetParams(id), t);
        else
            cmd->addStringArrayParam(VTNetParams(id), t, unsigned(separators + 1));
    });
}

// With flag 0 the bits are flipped, not cleared: for bits 1, props 3 become 2, but props 2 become
// 3. Pass 0 only when the bits are known to be set.
void setProperty(VTNetCommandHandle cmd, int bits, int flag) {
    const unsigned long props = cmd->getCommandProps();
    cmd->setCommandProps(flag ? props | unsigned(bits) : props ^ unsigned(bits));
}

// Success clears the last error, so a text found afterwards belongs to this call. On failure the
// command's extended code gives the text, and the system's last error is used only when that code
// is 0.
int execCommand(VTNetCommandHandle cmd) {
    return guarded(int(VTNetRetServerError), [cmd] {
        const int status = cmd->exec();
        if (status == 0)
            copyLastError(nullptr);
        else
            copyLastError(sc::SCErrorString(cmd->getExtCode() ? int(cmd->getExtCode()) : sc::SCError()));
        return status;
    });
}

int setProperties(VTNetCommandHandle cmd) { return execCommand(cmd); }

void releaseCommand(VTNetCommandHandle cmd) { delete cmd; }

// Adds the texts on the command itself, past the exported addStringParam, so separators in a
// password are not counted here. It also calls exec directly: a non-zero status leaves the last
// error as it was, and only an exception sets it. The two unnamed pointers are ignored.
int vtStartConnection(const char* provider, const char* device, const char* authName, const char* authPassword,
                      const void*, const void*, int baudrate, const char* dialNumber) {
    return guarded(int(VTNetRetServerError), [&] {
        VTNetStartConnCommandClient command;
        command.addStringParam(VTNetParamProviderName, provider);
        command.addStringParam(VTNetParamDeviceName, device);
        command.addStringParam(VTNetParamAuthName, authName);
        command.addStringParam(VTNetParamAuthPassword, authPassword);
        command.addNumberParam(VTNetParamBaudrate, unsigned(baudrate));
        command.addStringParam(VTNetParamDialNumber, dialNumber);
        return command.exec();
    });
}

int vtStopConnection() { return 0; }

// The daemon's answer is dropped, so the caller does not learn whether the registration succeeded.
void registerNetMgrClient(int pid) {
    guarded([pid] {
        VTNetGeneralCommandClient command(VTNetMsgRegisterClient, pid);
        command.exec();
    });
}

unsigned long getExtRetcode(VTNetCommandHandle cmd) { return cmd->getExtCode(); }

// Hands out a copy that outlives the command; null when there is no string.
char* getReturnString(VTNetCommandHandle cmd) {
    return guarded(static_cast<char*>(nullptr), [cmd]() -> char* {
        const std::optional<QByteArray> text = cmd->getReturnString();
        return text ? copyToBlock(*text) : nullptr;
    });
}

uint32_t getReturnNumber(VTNetCommandHandle cmd) { return cmd->getReturnNumber(); }

// Translates the parameter id of the answer into its table type; a negative id gives 0, the same
// as an unknown one.
int getReturnValueType(VTNetCommandHandle cmd) {
    const int id = cmd->getReturnType();
    return id < 0 ? 0 : getParamType(id);
}

sc::NetworkConnection* addConnectionStatusListener(const char* serviceID, VTNetBaseListener* listener) {
    return guarded(static_cast<sc::NetworkConnection*>(nullptr), [&]() -> sc::NetworkConnection* {
        if (!serviceID || !listener) return nullptr;
        // Held by a unique_ptr until scheduling has succeeded, so a failure deletes it. After
        // release the caller owns it and returns it to removeConnectionStatusListener.
        auto connection = std::make_unique<sc::NetworkConnection>(
            serviceID, [listener](sc::NetworkConnection& c, int status) { statusChanged(c, status, listener); });
        if (!connection->scheduleWithRunLoop(fnd::RunLoop::current())) return nullptr;
        return connection.release();
    });
}

void removeConnectionStatusListener(sc::NetworkConnection* handle) {
    guarded([handle] {
        // Takes ownership back, so the connection is destroyed even when unscheduling fails, which
        // is only printed. A null handle does nothing.
        std::unique_ptr<sc::NetworkConnection> connection(handle);
        if (connection && !connection->unscheduleFromRunLoop())
            std::printf("SC Error: %s\n", sc::SCErrorString(sc::SCError()));
    });
}

VTNetReachability* addReachabilityListener(VTNetBaseListener* listener, const char* host) {
    return guarded(static_cast<VTNetReachability*>(nullptr), [&]() -> VTNetReachability* {
        if (!listener) return nullptr;
        std::unique_ptr<VTNetReachability> target =
            VTNetReachability::create(host ? host : VTNetReachability::defaultHost());
        // The callback is set before scheduling, so that the first report already finds a
        // receiver. It writes only the status field; extendedStatus keeps what the caller put
        // there.
        const bool installed = target->setCallback([listener](uint32_t flags) {
            listener->status = flags;
            if (listener->callback) listener->callback(listener);
        });
        if (!installed || !target->scheduleWithRunLoop(fnd::RunLoop::current())) return nullptr;
        return target.release();
    });
}

void removeReachabilityListener(VTNetReachability* handle) {
    guarded([handle] { delete handle; });
}

// Asks once through a temporary target. A result of 0 can mean that no flag is set or that the
// query threw.
uint32_t getReachabilityState(const char* host) {
    return guarded(uint32_t(0), [host] {
        return VTNetReachability::create(host ? host : VTNetReachability::defaultHost())->getFlags();
    });
}

char* getStringBytes(float bytes) {
    return guarded(static_cast<char*>(nullptr), [bytes] { return vtScaledText(bytes, kVTByteSteps, kByteUnits); });
}
// The same text as for a plain byte count; no "per second" is added.
char* getStringBPS(float bytes) { return getStringBytes(bytes); }

char* getStringTimeInterval(double seconds) {
    return guarded(static_cast<char*>(nullptr), [seconds]() -> char* {
        // 15 bytes fit the longest text: the clamp at 4294967295 seconds yields "49710:06:28:15",
        // which is 14 characters and the terminator.
        char* block = static_cast<char*>(vtMalloc(15));
        if (!block) return nullptr;
        std::memset(block, 0, 15);
        std::snprintf(block, 15, "%s", timeIntervalText(seconds).constData());
        return block;
    });
}

}  // extern "C"

// The functions from here on return C++ types, so they stand outside the C block. They are not
// guarded either: an exception reaches the caller.
std::optional<QString> getParamTitleRef(int id) {
    if (!hasTableEntry(id)) return std::nullopt;
    return localized(VTNetParamsTitles[id]);
}

std::optional<QByteArray> getReturnData(VTNetCommandHandle cmd) { return cmd->getReturnData(); }

QString copyReadableBytesString(double bytes) { return readable(bytes, kVTByteSteps, kByteUnits); }

QString copyReadableFrequencyString(double hertz) { return readable(hertz, kHertzSteps, kHertzUnits); }

// Latin-1 is enough, as the text holds only digits and colons.
QString copyReadableTimeIntervalString(double seconds) { return QString::fromLatin1(timeIntervalText(seconds)); }
