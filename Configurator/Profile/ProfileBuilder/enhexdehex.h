#pragma once
// Operator names travel to the configuration tool as upper-case hexadecimal of their UTF-8 bytes.
#include <QString>

namespace enhexdehex {

QString enhex(const QString& text);

}  // namespace enhexdehex
