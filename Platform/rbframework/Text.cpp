/*
 * Text functions with 1-based positions outside and 0-based QString indexes inside. Searching goes
 * through indexCI, whose -1 for "absent" turns into 0 when InStr adds one; replacing and splitting
 * share the same loop over its hits, and the field functions build on Split. Val and Format scan
 * their text character by character. Positions and lengths count UTF-16 units, while Chr and Asc
 * deal in whole code points. Sort changes its argument in place; the other functions return a new
 * value.
 */
#include "Text.h"

#include "RealToInteger.h"

#include <QChar>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace rb {

namespace {

int indexCI(const QString& s, const QString& find, int from) {
  // QString itself finds an empty text at any valid position and counts a negative start from the
  // end, so both are turned away here.
  if (find.isEmpty() || from < 0 || from > s.size()) return -1;
  return int(s.indexOf(find, from, Qt::CaseInsensitive));
}

// The search goes on in the source behind each hit, so inserted text is never searched again.
// Replacing "aa" by "a" in "aaa" hits once at 0, copies the last "a" and gives "aa".
QString replaceCI(const QString& s, const QString& oldText, const QString& newText, bool all) {
  if (oldText.isEmpty()) return s;
  QString out;
  int from = 0;
  for (int hit = indexCI(s, oldText, 0); hit >= 0; hit = indexCI(s, oldText, from)) {
    out += s.mid(from, hit - from);
    out += newText;
    from = hit + int(oldText.size());
    if (!all) break;
  }
  out += s.mid(from);
  return out;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Lays out the integer digits of a rounded, non-negative number by the mask's integer
// placeholders: "0" always shows a digit, "#" only when the number has one there.
QString layOutInteger(const QString& digits, const QString& placeholders, bool grouping) {
  int required = int(placeholders.count(u'0'));
  QString body = digits;
  // With no "0" in the integer part a bare zero disappears: 0.5 under "#.##" becomes ".5".
  if (body == u"0" && required == 0) body.clear();
  while (body.size() < required) body.prepend(u'0');
  // Working from the right keeps the positions still to come valid: "1234567" gets a comma at 4,
  // then at 1, giving "1,234,567". Padding zeros are grouped too, as they are already in place.
  if (grouping)
    for (int i = int(body.size()) - 3; i > 0; i -= 3) body.insert(i, u',');
  return body;
}

}  // namespace

int Len(const QString& s) { return int(s.size()); }

QString Mid(const QString& s, int start) { return Mid(s, start, std::numeric_limits<int>::max()); }

QString Mid(const QString& s, int start, int length) {
  if (length <= 0) return {};
  // A start below 1 does not shorten the result: start 0 with length 2 still gives two characters.
  qint64 from = start < 1 ? 0 : qint64(start) - 1;
  if (from >= s.size()) return {};
  return s.mid(from, qMin<qint64>(length, s.size() - from));
}

QString Left(const QString& s, int count) { return count <= 0 ? QString() : s.left(count); }

QString Right(const QString& s, int count) { return count <= 0 ? QString() : s.right(count); }

int InStr(const QString& s, const QString& find) { return InStr(1, s, find); }

int InStr(int start, const QString& s, const QString& find) {
  int from = start < 1 ? 0 : start - 1;
  return indexCI(s, find, from) + 1;
}

QString Replace(const QString& s, const QString& oldText, const QString& newText) {
  return replaceCI(s, oldText, newText, false);
}

QString ReplaceAll(const QString& s, const QString& oldText, const QString& newText) {
  return replaceCI(s, oldText, newText, true);
}

QStringList Split(const QString& s, const QString& separator) {
  if (separator.isEmpty()) return {s};
  QStringList fields;
  int from = 0;
  for (int hit = indexCI(s, separator, 0); hit >= 0; hit = indexCI(s, separator, from)) {
    fields << s.mid(from, hit - from);
    from = hit + int(separator.size());
  }
  // What follows the last separator is a field even when empty, so "a,b," split at "," has three
  // fields.
  fields << s.mid(from);
  return fields;
}

QString Join(const QStringList& parts, const QString& separator) { return parts.join(separator); }

QString NthField(const QString& s, const QString& separator, int index) {
  // Each call splits the whole text, so a walk over many fields is cheaper on one Split result.
  QStringList fields = Split(s, separator);
  return index >= 1 && index <= fields.size() ? fields.at(index - 1) : QString();
}

int CountFields(const QString& s, const QString& separator) { return int(Split(s, separator).size()); }

// Collects only the characters that belong to a plain decimal number and leaves the conversion to
// strtod. Handing over the raw text would also let through forms strtod knows, such as "inf" or
// hexadecimal.
double Val(const QString& s) {
  int i = 0;
  const int n = int(s.size());
  while (i < n && isBlank(s[i])) ++i;
  QByteArray number;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) number += char(s[i++].unicode());
  auto takeDigits = [&] {
    int taken = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') {
      number += char(s[i++].unicode());
      ++taken;
    }
    return taken;
  };
  int digits = takeDigits();
  if (i < n && s[i] == u'.') {
    number += '.';
    ++i;
    digits += takeDigits();
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while
  // "-." is 0.
  if (digits == 0) return 0;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    int mark = i;
    QByteArray exponent = "e";
    ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) exponent += char(s[i++].unicode());
    int first = i;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') exponent += char(s[i++].unicode());
    // An exponent counts only with digits: "12e+" reads as 12, "12e2" as 1200.
    if (i > first)
      number += exponent;
    else
      i = mark;
  }
  return std::strtod(number.constData(), nullptr);
}

qint32 ValInt(const QString& s) { return toInt32(Val(s)); }

QString Str(double value) {
  // Negative zero compares equal to 0 as well, so no "-0" appears.
  if (value == 0) return QStringLiteral("0");
  // 1234567.8 gives "1234568"; from eight integer digits on the exponent form appears, 12345678
  // giving "1.234568e+07".
  return QString::number(value, 'g', 7);
}

QString Format(double value, const QString& mask) {
  // Split the mask into what comes before the first placeholder, the placeholders
  // themselves and what follows them; literals are kept in place.
  QString prefix, suffix, intPart, fracPart;
  // The first placeholder or point sets inNumber, and the first literal behind it sets afterNumber
  // for good. Placeholders after that are copied as text: 5 under "0-00" gives "5-00".
  bool inNumber = false, afterNumber = false, inFraction = false, grouping = false, percent = false;
  for (int i = 0; i < mask.size(); ++i) {
    QChar c = mask[i];
    QString literal;
    if (c == u'\\') {
      // An escaped character skips the tests below, so "\%" does not multiply: 0.5 gives "50%"
      // under "0%" but "1%" under "0\%".
      if (i + 1 < mask.size()) literal = mask[++i];
    } else if ((c == u'#' || c == u'0') && !afterNumber) {
      inNumber = true;
      (inFraction ? fracPart : intPart) += c;
      continue;
    } else if (c == u'.' && !afterNumber && !inFraction) {
      inNumber = true;
      inFraction = true;
      continue;
    } else if (c == u',' && inNumber && !inFraction && !afterNumber) {
      grouping = true;
      continue;
    } else {
      if (c == u'%') percent = true;
      literal = c;
    }
    if (inNumber) afterNumber = true;
    (afterNumber ? suffix : prefix) += literal;
  }
  double v = percent ? value * 100 : value;
  bool negative = v < 0;
  // Halves round away from zero, whatever the formatter's own rule.
  const double scale = std::pow(10.0, double(fracPart.size()));
  // For -0.125 under "0.00" the size 0.125 is scaled to 12.5, rounded to 13 and divided back to
  // 0.13; the sign waits in negative.
  QString fixed = QString::number(std::round(std::fabs(v) * scale) / scale, 'f', int(fracPart.size()));
  QString digits = fixed.section(u'.', 0, 0);
  QString fraction = fixed.section(u'.', 1, 1);
  // Trailing "#" places of the fraction show no zeros.
  int keep = int(fraction.size());
  while (keep > 0 && fracPart[keep - 1] == u'#' && fraction[keep - 1] == u'0') --keep;
  fraction.truncate(keep);
  QString body = layOutInteger(digits, intPart, grouping);
  // The point is written only if fraction digits remain, so 2 under "0.##" gives "2".
  if (!fraction.isEmpty()) body += u'.' + fraction;
  // The minus needs a visible non-zero digit: -0.001 under "0.00" stays "0.00". It stands behind
  // the prefix, so -5 under "$0" gives "$-5".
  if (negative && std::any_of(body.begin(), body.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
    body.prepend(u'-');
  return prefix + body + suffix;
}

QString Trim(const QString& s) { return RTrim(LTrim(s)); }

QString LTrim(const QString& s) {
  // isSpace also covers line ends and Unicode spaces, unlike isBlank, which lets Val skip only
  // spaces and tabs.
  int i = 0;
  while (i < s.size() && s[i].isSpace()) ++i;
  return s.mid(i);
}

QString RTrim(const QString& s) {
  qint64 n = s.size();
  while (n > 0 && s[n - 1].isSpace()) --n;
  return s.left(n);
}

QString Uppercase(const QString& s) { return s.toUpper(); }

QString Lowercase(const QString& s) { return s.toLower(); }

QString Chr(int code) {
  // Surrogate values are halves of a pair and no characters of their own.
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  char32_t c = char32_t(code);
  return QString::fromUcs4(&c, 1);
}

int Asc(const QString& s) {
  if (s.isEmpty()) return 0;
  // A code point above 0xFFFF takes two QChars, as Chr produces them, so both are joined to get it
  // back.
  if (s[0].isHighSurrogate() && s.size() > 1 && s[1].isLowSurrogate()) return int(QChar::surrogateToUcs4(s[0], s[1]));
  return s[0].unicode();
}

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void Sort(QStringList& list) {
  // The comparison matches SameText: texts it calls equal are never moved past each other.
  std::stable_sort(list.begin(), list.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

}  // namespace rb
