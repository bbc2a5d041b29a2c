#include "ModalResponder.h"

#include "ScreenResponder.h"

namespace rb {

namespace {
ModalResponder* gInstalled = nullptr;
}

ModalResponder& ModalResponder::Current() {
  static ScreenResponder screen;
  return gInstalled ? *gInstalled : screen;
}

void ModalResponder::Install(ModalResponder* responder) { gInstalled = responder; }

ModalResponder* ModalResponder::Installed() { return gInstalled; }

}  // namespace rb
