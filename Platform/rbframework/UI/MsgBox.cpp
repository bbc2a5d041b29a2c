/*
 * Asks the responder that is current at the time of the call.
 */
#include "MsgBox.h"

namespace rb {

void MsgBox(const QString& text) { ModalResponder::Current().Message(text); }

}  // namespace rb
