#pragma once
// The user's requests during the legacy engine's blocking waits. A wait holds clicks and
// keys back; after each part of a wait the gate hands over what the user asked meanwhile:
// a window's close request, a menu command by its shortcut, and input to the menu bar or
// to a menu that was already open. Every other click or key is dropped, so none lands
// later on a control or menu item that was not on screen when the user acted.
namespace WaitInputGate {

// Delivers what is waiting in the event queues (the modem port's data excepted: it stays
// with the engine's own reception) through the gate.
void letRequestsThrough();

}  // namespace WaitInputGate
