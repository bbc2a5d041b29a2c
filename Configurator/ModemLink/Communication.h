#pragma once
// The legacy command engine: the current command group and step, the dispatcher that
// runs the group's step handler on every reply, time-out and start, the send of a step's
// command, and the port utilities (open, line settings, flow-control retry, delay).
#include <QString>
#include <cstdint>
#include <functional>

namespace Communication {

int32_t GetBefehl();
void SetBefehl(int32_t group, const QString& caller);
int32_t GetBefehlStep();
void SetBefehlStep(int32_t step, const QString& caller);

// The reply expected for the command being sent.
inline QString AntwortString;
// What the port delivered for the last command (also the PIN dialog's entry).
inline QString EmpfString;
// The engine's error word, "ERROR".
inline QString ERR = QStringLiteral("ERROR");

// The step handler of a command group; each subsystem registers its groups at program
// start. A group without a handler does nothing when dispatched.
void registerGroup(int32_t group, std::function<void()> handler);
// Runs the current group's step handler now.
void Message_Handler();
// Sends GlobalsAndUtils::SendeString and arms the reply time-out.
void Send_ToModem();
// Opens the modem port unless it is open; false only when the program is quitting.
bool F_Port_On();
// The flow-control retry of probing.
void F_Tries();
// Blocks for the given seconds (half as long with the accelerator).
void F_wait(double seconds);
// Speed and flow control of the modem port; empty baud text takes Modem_Baud.
void F_Config_SerialPort(const QString& baud);

// True once the current step has had as many reply time-outs in a row as the setting
// "StepTimeoutLimit" allows (default 5); the step handlers then take the step's failure
// path instead of sending again.
bool TimeoutLimitReached();

// Group 0, step 0 and empty texts (for tests).
void reset();

}  // namespace Communication
