#pragma once
// The client framework's exported function interface to the network-manager daemon: command
// handles, the last error text, the parameter table, connection-status listeners and readable
// texts for byte counts, frequencies and time intervals. Memory it hands out is freed with vtFree.
#include "VTNetMsg.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class VTNetAbstractCommandClient;
class VTNetReachability;
namespace sc {
class NetworkConnection;
}

// A command object as the interface hands it out: pointer-sized, opaque.
using VTNetCommandHandle = VTNetAbstractCommandClient*;

// The caller's record that a listener fills; callers may put their own fields behind it.
struct VTNetBaseListener {
    uint32_t status;          // the system connection status
    uint32_t extendedStatus;  // the PPP status
    void (*callback)(VTNetBaseListener* listener);
};

extern "C" {

extern const char* const VTNetParamsTitles[13];
extern const int VTNetParamsTypes[13];

const char* getLastError();
void copyLastError(const char* text);

int getParamsCount();
uint16_t* getParamTitleUnicode(int id, int* length);
char* getParamTitle(int id);
int getParamType(int id);

VTNetCommandHandle getConnectCommand();
VTNetCommandHandle getDisconnectCommand();
VTNetCommandHandle getIsConnectedCommand();
VTNetCommandHandle makeSetPropertyCommand();
VTNetCommandHandle makeGetPropertyCommand(int id);
VTNetCommandHandle getSessionStatisticsCommand();

void addNumberParam(VTNetCommandHandle cmd, int id, int number);
// A text with "," ":" or ";" goes as a string array of (separators + 1) items.
void addStringParam(VTNetCommandHandle cmd, int id, const char* text);
// A non-zero flag sets the bits; zero toggles them.
void setProperty(VTNetCommandHandle cmd, int bits, int flag);
int execCommand(VTNetCommandHandle cmd);
int setProperties(VTNetCommandHandle cmd);
void releaseCommand(VTNetCommandHandle cmd);

int vtStartConnection(const char* provider, const char* device, const char* authName, const char* authPassword,
                      const void* reserved1, const void* reserved2, int baudrate, const char* dialNumber);
int vtStopConnection();
void registerNetMgrClient(int pid);

unsigned long getExtRetcode(VTNetCommandHandle cmd);
char* getReturnString(VTNetCommandHandle cmd);
uint32_t getReturnNumber(VTNetCommandHandle cmd);
int getReturnValueType(VTNetCommandHandle cmd);

// The listener's record must live while the listener is installed; callbacks arrive on the
// calling thread's run loop.
sc::NetworkConnection* addConnectionStatusListener(const char* serviceID, VTNetBaseListener* listener);
void removeConnectionStatusListener(sc::NetworkConnection* handle);

// Null host: the default host. The listener's status field receives the reachability flags.
VTNetReachability* addReachabilityListener(VTNetBaseListener* listener, const char* host);
void removeReachabilityListener(VTNetReachability* handle);
uint32_t getReachabilityState(const char* host);

char* getStringBytes(float bytes);
char* getStringBPS(float bytes);
char* getStringTimeInterval(double seconds);

}  // extern "C"

std::optional<QString> getParamTitleRef(int id);
std::optional<QByteArray> getReturnData(VTNetCommandHandle cmd);
QString copyReadableBytesString(double bytes);
QString copyReadableFrequencyString(double hertz);
QString copyReadableTimeIntervalString(double seconds);
