#pragma once
// Text functions of the configurator's framework: 1-based positions that clamp instead of
// failing, and letter case ignored wherever the framework ignores it.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <concepts>
#include <type_traits>

namespace rb {

int Len(const QString& s);
// Characters from position start (1-based) to the end, or at most length of them.
// A start below 1 counts from 1; a start past the end or a negative length gives "".
QString Mid(const QString& s, int start);
QString Mid(const QString& s, int start, int length);
QString Left(const QString& s, int count);
QString Right(const QString& s, int count);

// Position (1-based) of the first occurrence of find at or after start, letter case
// ignored; 0 when absent, when find is empty or start lies past the end.
int InStr(const QString& s, const QString& find);
int InStr(int start, const QString& s, const QString& find);

// Replace the first / every occurrence of oldText, letter case ignored. An empty
// oldText changes nothing.
QString Replace(const QString& s, const QString& oldText, const QString& newText);
QString ReplaceAll(const QString& s, const QString& oldText, const QString& newText);

// Fields separated by separator (letter case ignored), counted from 1; a field past the
// last reads as "". A text without separator is one field, the empty text included.
QString NthField(const QString& s, const QString& separator, int index);
int CountFields(const QString& s, const QString& separator);
QStringList Split(const QString& s, const QString& separator);
QString Join(const QStringList& parts, const QString& separator);

// The number the text begins with (blanks, sign, digits, fraction, exponent); 0 if none.
double Val(const QString& s);
// Val converted to int32: truncated toward zero, clamped to the int32 range.
qint32 ValInt(const QString& s);

template <std::integral T>
requires(!std::same_as<T, bool>) QString Str(T value) { return QString::number(value); }
// Up to seven significant digits, as the framework writes a double.
QString Str(double value);
// A number laid out by a mask: "#" optional digit, "0" required digit, "." decimal
// point, "," grouping, "%" multiplies by 100, "\" takes the next character literally;
// any other character is copied as it stands.
QString Format(double value, const QString& mask);

QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString Uppercase(const QString& s);
QString Lowercase(const QString& s);

// Upper-case hexadecimal digits without leading zeros; negative values as the two's
// complement of their own width (32 bits for int, 64 for a 64-bit type).
template <std::integral T>
requires(!std::same_as<T, bool>) QString Hex(T value) {
  return QString::number(std::make_unsigned_t<T>(value), 16).toUpper();
}
// The character of a code point; "" for a code outside Unicode.
QString Chr(int code);
// Code point of the first character; 0 for the empty text.
int Asc(const QString& s);

// Text equality as the framework's "=" does it: letter case ignored.
bool SameText(const QString& a, const QString& b);
// Ascending in the same order as the framework's comparison (letter case ignored);
// texts that compare equal keep their order.
void Sort(QStringList& list);

}  // namespace rb
