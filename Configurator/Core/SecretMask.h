#pragma once
// Keeps the SIM's PIN and PUK and the passwords of AT commands out of every label, log line and
// terminal echo.
#include <QString>

namespace SecretMask {

// The text with every secret argument of a command that carries one replaced by "****" in
// quotes: both codes of "+CPIN=" (PIN, or PUK and new PIN), the password of "+CLCK=", the old
// and new password of "+CPWD=" and the password of "+CGAUTH=".
QString maskSecrets(const QString& text);

}  // namespace SecretMask
