#pragma once
// Stands for the maker's GSM device kit: device iteration, ground and connect initialisation with
// listener callbacks, network and device information, PIN, power-off and the device access lock,
// over an AT channel on the serial port.
#include <QString>

class QWidget;

#include <map>

// Events of an operation, reported through its callback on the thread that started it.
enum VTGsmStatusEvents : int {
    VTGsmInitializingDevice = 1,
    VTGsmAntennaOn = 2,
    VTGsmSearchingNetwork = 3,
    VTGsmRoaming = 4,
    VTGsmAtHome = 5,
    VTGsmRegistrationDenied = 6,
    VTGsmFinished = 7,
    VTGsmNetworkNotFound = 9,
    VTGsmRegistrationTimeout = 11,
    VTGsmUndefinedError = 12,
    VTGsmAccessingSim = 14,
    VTGsmOperationStarted = 16,
    VTGsmSimError = 18,
    VTGsmDeviceBusy = 19,
    VTGsmQuitRequest = 20,
};

// The operation a callback belongs to, given by event 16; pointer-sized and opaque.
using VTGsmOperationHandle = const void*;

// Parameters by event: 16 the operation handle itself; 7 of an initialisation an int* result
// (0), of the information operations a const fnd::PlistValue* dictionary; 12, 18, 19 and 20 a
// const char* reason. The parameters live for the call only.
using VTGsmStatusCallback = void (*)(VTGsmStatusEvents event, void* context, void* const* params, int count);
// Runs once per device; params[0] is the device's port name as const char*.
using VTGsmDeviceCallback = void (*)(void* context, void* const* params, int count);

// Operations run on a worker thread of their own; their events reach the starting thread's event
// loop in order, 16 first. Starts answer non-zero when the operation runs.
int startGroundInitEx(unsigned deviceId, const QString& deviceName, const QString& initText,
                      VTGsmStatusCallback callback, void* context);
// Lets a ground initialisation paused by event 11 go on waiting for the network.
void continueGroundInit(const QString& deviceName);
// `replacements` maps placeholders of the init text ("[LABEL_APN_LINE]") to commands. No script
// is made: the daemon writes the chat of the dial number, so *scriptPath stays empty.
int startConnectInitEx(unsigned deviceId, const QString& deviceName, const QString& connectInitText,
                       const std::map<QString, QString>* replacements, VTGsmStatusCallback callback, void* context,
                       QString* scriptPath);
int startGetNetworkInfoEx(unsigned deviceId, const QString& deviceName, VTGsmStatusCallback callback, void* context);
int getTheDeviceInfo(unsigned deviceId, const QString& port, VTGsmStatusCallback callback, void* context);
// The radio off; no events.
int startPowerOffDeviceEx(unsigned deviceId, const QString& deviceName, VTGsmStatusCallback callback, void* context);
// Ends the operation at its next step; it sends no further events. Non-zero when it was running.
int terminateOperation(VTGsmOperationHandle operation);

// The device access lock shared by the suite's programs. Taken again by its holder it counts;
// each unlock gives one back. With `flag` it is taken for a use beside the kit (a link, another
// program) once no operation of the kit talks on the device; its last unlock keeps the lock until
// a pppd that took the line since has left it, the kit's operations meanwhile waiting.
bool isDeviceLocked(const QString& deviceName);
int acquireDeviceLockEx(const QString& deviceName, double timeoutSeconds, bool flag);
int unlockDeviceLock(const QString& deviceName);

// 1 when the device is present and answers AT, or a living suite process holds it.
int isDeviceReady(const QString& deviceName);
// Whether the kit's last look at the device's SIM found it waiting for its PIN, as a card
// plugged in again does, until an operation finds it open.
bool isSimWaitingForPin(const QString& deviceName);
// The SIM PIN a ground initialisation sends when the SIM asks (digit text; null or empty: none).
// Without one, or after the SIM refused it, the kit asks the user in a window on the main window.
void setPin(const char* pin);
// The window the kit's PIN requests attach to (main thread; null: the kit asks nobody).
void setMainWindow(QWidget* window);
// Told on the main thread when the kit's PIN request opens (true) and when it closes (false),
// answered or ended; null tells nobody.
using VTGsmPinRequestListener = void (*)(bool asking, void* context);
void setPinRequestListener(VTGsmPinRequestListener listener, void* context);
// Whether the kit itself answers the SIM's PIN request during a ground initialisation (on at
// start). Off, it sends no PIN: a SIM that asks ends the initialisation with 18, so a first
// contact never spends one of the SIM's attempts and the PIN stays with the caller's windows.
void setDeviceNetPinKitSupport(int enabled);
// From now on the kit's operations on the device note the unsolicited result codes the modem
// sends between commands (in the log, by their code only: values may name a caller or the SIM);
// before, they are dropped unseen.
void initUnsolicitedMessageHandling(unsigned deviceId, const QString& port);
// The kit's device type of a device identifier, a text that names the device's picture:
// "device_modem" for data cards, USB and built-in modems, "device_phone" for handsets; empty
// for an identifier outside the numbering.
QString vtGsmGetDeviceTypeDescr(unsigned deviceId);
// The present ports named by the naming table or by SKL_EXTRA_SERIAL_PORTS, each given to the
// callback on this thread; answers how many there are.
int devicesIteration(VTGsmDeviceCallback callback, void* context);
