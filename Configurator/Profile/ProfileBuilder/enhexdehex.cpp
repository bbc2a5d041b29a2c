/*
 * Writes each UTF-8 byte as two digits: "Zé" becomes "5AC3A9".
 */
#include "enhexdehex.h"

namespace enhexdehex {

QString enhex(const QString& text) { return QString::fromLatin1(text.toUtf8().toHex().toUpper()); }

}  // namespace enhexdehex
