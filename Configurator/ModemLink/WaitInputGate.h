#pragma once
// The user's requests during the legacy engine's blocking waits. A wait holds clicks and
// keys back; after each part of a wait the gate hands over at once what the user asked
// meanwhile of the program as a whole: a window's close request, a menu command by its
// shortcut, and input to the menu bar or to a menu that was already open. Every other
// click or key is kept and delivered in its order when the wait ends, to the window it was
// made in, so an enabled control acts on it then. Input that would land on something the
// user did not see when acting is dropped: a click outside a popup that is open (the
// popup would take it), or input kept for a window that a dialog or another popup covers
// by the time the wait ends.
namespace WaitInputGate {

// A blocking wait: what the gate keeps while one or more are alive is delivered once the
// outermost has ended, on the event loop.
class Hold {
  public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

// Delivers what is waiting in the event queues (the modem port's data excepted: it stays
// with the engine's own reception) through the gate.
void letRequestsThrough();

}  // namespace WaitInputGate
