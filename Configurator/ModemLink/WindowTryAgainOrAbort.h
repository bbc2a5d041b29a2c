#pragma once
// The generic try-again-or-abort question after a failed or timed-out operator scan.
#include <QString>

namespace WindowTryAgainOrAbort {

// Asks modally; true when the user chose to try again.
bool ask(const QString& message);

}  // namespace WindowTryAgainOrAbort
