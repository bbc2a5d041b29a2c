#pragma once
// Text encodings of the configurator's files: Mac OS Roman by our own table, UTF-8 inside.
#include <QByteArray>
#include <QString>

namespace rb {

enum class TextEncoding { UTF8, MacRoman };

namespace Encodings {
// Every byte maps to exactly one character, so any byte string decodes.
QString MacRomanToUnicode(const QByteArray& bytes);
// Characters Mac OS Roman cannot hold become replacement ('?').
QByteArray UnicodeToMacRoman(const QString& text, char replacement = '?');
// True when every character of text has a Mac OS Roman byte.
bool FitsMacRoman(const QString& text);
}  // namespace Encodings

// Takes bytes as text of the given encoding (the framework's DefineEncoding).
QString DefineEncoding(const QByteArray& bytes, TextEncoding encoding);
// The bytes of text in the given encoding (the framework's ConvertEncoding).
QByteArray ConvertEncoding(const QString& text, TextEncoding encoding);

}  // namespace rb
