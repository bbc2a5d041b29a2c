/*
 * Passes its calls to one slot type with ScreenResponder as fallback, the same type
 * ScriptedResponder uses to install itself.
 */
#include "ModalResponder.h"

#include "ResponderSlot.h"
#include "ScreenResponder.h"

namespace rb {

using Slot = ResponderSlot<ModalResponder, ScreenResponder>;

ModalResponder& ModalResponder::Current() { return Slot::current(); }

void ModalResponder::Install(ModalResponder* responder) { Slot::install(responder); }

ModalResponder* ModalResponder::Installed() { return Slot::installed(); }

}  // namespace rb
