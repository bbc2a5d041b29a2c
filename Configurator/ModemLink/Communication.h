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
// Runs the current group's step handler now. Once the program has quit it does nothing.
void Message_Handler();
// Sends GlobalsAndUtils::SendeString and arms the reply time-out.
void Send_ToModem();
// Opens the modem port unless it is open; false only when the program is quitting.
bool F_Port_On();
// The flow-control retry of probing.
void F_Tries();
// Blocks for the given seconds (half as long with the accelerator). The user's close and
// quit requests are taken meanwhile, other clicks and keys when it has ended
// (WaitInputGate); once the program is ending it does not wait, and a quit asked during the
// wait ends it early.
void F_wait(double seconds);
// F_wait for a reply: it ends as soon as the modem port holds a complete reply (a final
// result code), at once when one is there already.
void F_waitForReply(double seconds);
// Speed and flow control of the modem port; empty baud text takes Modem_Baud.
void F_Config_SerialPort(const QString& baud);

// The setting "StepTimeoutLimit" (default 5): how many sends of one step may go without
// a usable answer.
int32_t StepTimeoutLimit();
// True once the current step has had as many reply time-outs in a row as the setting
// "StepTimeoutLimit" allows (default 5); the step handlers then take the step's failure
// path instead of sending again.
bool TimeoutLimitReached();
// The group starts over at step 1 because its step had no usable answer; such restarts
// count against the same cap as the time-outs, until the group changes.
void CountRestart();

// What reaches the engine from outside its step handlers.
enum class Event {
    Reply,     // data on the modem port
    Timeout,   // the reply time-out of the command sent
    PortGone,  // the modem port went away
    Dispatch,  // a dispatch asked for by the user's quit
};
// Hands the event to the engine: at once while no step handler and no reply reception
// runs, otherwise as soon as the running one has ended, so a step never runs inside
// another step and a step's command goes out before anything is judged against it.
void Deliver(Event event);
// The reply time-out of the command sent has come: a reply that came in before it is the
// reply, however late a busy machine lets the program read it; otherwise it is the time-out.
void ReplyTimeUp();
// True while a step handler runs (also one started by the reply reception).
bool StepRunning();
// The events held while the engine was busy follow on the event loop; called whenever a
// step or a reception ends.
void ResumeHeldEvents();

// The user asked to end the program while a group runs: nothing is saved (-100), the
// engine goes idle, and the dispatch that ends the program comes as soon as the engine is
// free instead of with the next reply time-out.
void RequestQuit();
// The modem no longer answers or went away (also while the engine is idle or a scan
// runs): the running group ends, the busy indicators go, Connect is disabled, the user is
// told (text 11) and the program quits.
void NoAnswer();

// Group 0, step 0 and empty texts (for tests).
void reset();

}  // namespace Communication
