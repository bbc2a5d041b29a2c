/*
 * Converts between Mac OS Roman bytes and Unicode text with one table for the upper 128 bytes,
 * while ASCII passes through unchanged. Decoding indexes the table directly; encoding and the fit
 * test use a hash built from it, so both directions agree. DefineEncoding and ConvertEncoding
 * choose between this table and Qt's UTF-8 conversion.
 */
#include "Encodings.h"

#include <QHash>

namespace rb {

namespace {

// Characters of the bytes 0x80 to 0xFF; the bytes below are ASCII.
const char16_t kUpperHalf[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Built on the first call and shared afterwards; the initialization of a local static is
// thread-safe, and the table is only read from then on.
const QHash<char16_t, char>& reverseTable() {
  static const QHash<char16_t, char> table = [] {
    QHash<char16_t, char> t;
    for (int i = 0; i < 128; ++i) t.insert(kUpperHalf[i], char(0x80 + i));
    return t;
  }();
  return table;
}

}  // namespace

namespace Encodings {

QString MacRomanToUnicode(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (char b : bytes) {
    // Plain char may be signed, and a byte from 0x80 up would then be negative and pass for ASCII.
    // As unsigned, byte 0x85 reads index 5.
    auto byte = static_cast<unsigned char>(b);
    text += QChar(byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80]);
  }
  return text;
}

QByteArray UnicodeToMacRoman(const QString& text, char replacement) {
  QByteArray bytes;
  bytes.reserve(text.size());
  const auto& table = reverseTable();
  for (int i = 0; i < text.size(); ++i) {
    char16_t c = text[i].unicode();
    if (c < 0x80) {
      bytes += char(c);
      continue;
    }
    auto hit = table.constFind(c);
    // Each UTF-16 unit is looked up by itself, without composing: "e" followed by the combining
    // accent U+0301 becomes "e?".
    bytes += hit != table.constEnd() ? hit.value() : replacement;
    // A character outside the basic plane is one replacement, not two.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  }
  return bytes;
}

// True means UnicodeToMacRoman needs no replacement for this text. Surrogates are not in the
// table, so a character outside the basic plane gives false; empty text gives true.
bool FitsMacRoman(const QString& text) {
  const auto& table = reverseTable();
  for (QChar c : text)
    if (c.unicode() >= 0x80 && !table.contains(c.unicode())) return false;
  return true;
}

}  // namespace Encodings

QString DefineEncoding(const QByteArray& bytes, TextEncoding encoding) {
  // Invalid UTF-8 does not fail: Qt puts U+FFFD in its place, so the original bytes cannot be
  // recovered from the text.
  return encoding == TextEncoding::MacRoman ? Encodings::MacRomanToUnicode(bytes) : QString::fromUtf8(bytes);
}

QByteArray ConvertEncoding(const QString& text, TextEncoding encoding) {
  return encoding == TextEncoding::MacRoman ? Encodings::UnicodeToMacRoman(text) : text.toUtf8();
}

}  // namespace rb
