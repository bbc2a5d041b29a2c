#pragma once
// The toolkit's side of the framework's named exception: raised with a reason, caught where an
// event or a drawing would otherwise let it end the program.
#include <QString>
#include <functional>

#include "VTException.h"

namespace appkit {

[[noreturn]] void raise(const QString& reason);

// Runs `work`; a VTException it raises is logged ("<name>: <reason>") and stops there.
// Returns false when one was raised.
bool catchAtBoundary(const std::function<void()>& work);

}  // namespace appkit
