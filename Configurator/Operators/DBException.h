#pragma once
// The failure of every operation of the operator database layer: the engine's message, and
// its error code when opening failed (0 otherwise).
#include "RuntimeExceptions.h"

class DBException : public rb::RuntimeException {
  public:
    using rb::RuntimeException::RuntimeException;
};
