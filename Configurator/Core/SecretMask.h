#pragma once
// Keeps the SIM PIN out of every label, log line and terminal echo.
#include <QString>

namespace SecretMask {

// The text with every PIN of a PIN command ("+CPIN=" and what follows in quotes, or the
// digits behind it) replaced by "****".
QString maskPin(const QString& text);

}  // namespace SecretMask
