#pragma once
// The configurator's reversible scrambler for short digit strings kept in its settings
// files: 19 characters with a seconds salt and a checksum. Character codes are the bytes
// of the characters in Mac OS Roman, so a value written to and read from a Mac OS Roman
// file gives the same codes back.
#include <QString>

namespace CryptUtils {

// The first eight characters of text, scrambled with the seconds of the local time.
QString F_CryptString(const QString& text);
// The same with a given seconds value (0-59; others are replaced by 0).
QString F_CryptString(const QString& text, int seconds);
// The digits back, or "LEER" when the value is not a well-formed scrambled value.
QString F_DecryptString(const QString& value);

}  // namespace CryptUtils
