/*
 * Writes 14 scrambled characters, an apostrophe and a four-digit checksum; the 14 are four of
 * salt, the length, eight places for digits or filler, and the seconds once more. Decoding tests
 * size and checksum before it undoes the arithmetic of each digit. Both directions use the addends
 * and mask of ConfiguratorSettings::Scrambler, so a value can be read back only with the settings
 * it was written with.
 */
#include "CryptUtils.h"

#include "ConfiguratorSettings.h"
#include "Encodings.h"

#include <QTime>

namespace CryptUtils {

namespace {

constexpr int kValueLength = 19;
constexpr int kMaxDigits = 8;

QString chr(int code) { return rb::Encodings::MacRomanToUnicode(QByteArray(1, static_cast<char>(code))); }

int asc(QChar c) {
    const QByteArray b = rb::Encodings::UnicodeToMacRoman(QString(c));
    return b.isEmpty() ? 0 : static_cast<uint8_t>(b[0]);
}

int checksum(const QString& value) {
    int sum = 0;
    // Fourteen codes from 128 to 255 add up to between 1792 and 3570, so four digits, as right(4)
    // in F_DecryptString expects.
    for (int p = 0; p < 14 && p < value.size(); ++p) sum += asc(value[p]);
    return sum;
}

}  // namespace

QString F_CryptString(const QString& text) { return F_CryptString(text, QTime::currentTime().second()); }

QString F_CryptString(const QString& text, int seconds) {
    const auto& c = ConfiguratorSettings::Scrambler();
    const int s = (seconds >= 0 && seconds <= 59) ? seconds : 0;
    const int n = static_cast<int>(qMin<qsizetype>(text.size(), kMaxDigits));
    QString out;
    for (int addend : c.saltAddends) out += chr(128 + s + addend);
    out += chr(128 + n + c.lengthAddend);
    for (int i = 1; i <= n; ++i) {
        const QChar ch = text[i - 1];
        // A character other than an ASCII digit is stored as 0, so "12a" comes back as "120".
        const int v = ch.isDigit() && ch.unicode() < 128 ? ch.unicode() - '0' : 0;
        out += chr(128 + ((v + i + c.positionAddend) ^ c.mask));
    }
    // Three digits get five fillers, which keeps the length at 19; decoding stops after n places
    // and does not read them as digits.
    for (int j = 1; j <= kMaxDigits - n; ++j) {
        const int L = static_cast<int>(out.size());
        out += chr(128 + ((L + c.fillerAddend + j + n) ^ c.mask));
    }
    out += chr(128 + s + c.lengthAddend);
    out += QStringLiteral("'") + QString::number(checksum(out));
    return out;
}

QString F_DecryptString(const QString& value) {
    static const QString kLeer = QStringLiteral("LEER");
    // Only a value of the written shape is decoded: a foreign or tampered text whose
    // checksum happens to match must not give a length or digits out of range.
    if (value.size() != kValueLength) return kLeer;
    if (value.right(4) != QString::number(checksum(value))) return kLeer;
    const auto& c = ConfiguratorSettings::Scrambler();
    const int n = asc(value[4]) - 128 - c.lengthAddend;
    if (n < 0 || n > kMaxDigits) return kLeer;
    QString digits;
    for (int i = 1; i <= n; ++i) {
        const int code = asc(value[4 + i]);
        // XOR with the same mask undoes itself, after which the place number and addend are taken
        // off again.
        const int v = ((code - 128) ^ c.mask) - (i + c.positionAddend);
        if (v < 0 || v > 9) return kLeer;
        digits += QChar('0' + v);
    }
    return digits;
}

}  // namespace CryptUtils
