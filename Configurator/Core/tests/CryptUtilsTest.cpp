/*
 * Checks how CryptUtils scrambles a string of digits into a 19-character value and back. The first
 * fourteen characters come out as high MacRoman bytes, followed by an apostrophe and the checksum.
 * A value F_DecryptString does not accept comes back as the word LEER, which differs from the
 * empty string that an empty input gives.
 */
#include "CryptUtils.h"
#include "Encodings.h"

#include <gtest/gtest.h>

namespace {

const QString kLeer = QStringLiteral("LEER");

// At most eight digits are kept, so "123456789" returns as "12345678", and a character that is no
// digit becomes 0, so "12a4" returns as "1204".
TEST(CryptUtils, RoundTrips) {
    struct Case {
        const char* plain;
        const char* back;
    } cases[] = {
        {"6700", "6700"}, {"1234", "1234"}, {"123456789", "12345678"},
        {"12a4", "1204"}, {"", ""},         {"00000000", "00000000"},
    };
    for (const auto& c : cases) {
        for (int seconds : {0, 17, 59}) {
            const QString value = CryptUtils::F_CryptString(QString::fromLatin1(c.plain), seconds);
            ASSERT_EQ(value.size(), 19) << c.plain;
            EXPECT_EQ(value[14], QLatin1Char('\'')) << c.plain;
            EXPECT_EQ(CryptUtils::F_DecryptString(value), QString::fromLatin1(c.back)) << c.plain << " " << seconds;
        }
    }
}

TEST(CryptUtils, ValueSurvivesMacRomanFile) {
    const QString value = CryptUtils::F_CryptString(QStringLiteral("4711"), 33);
    const QByteArray bytes = rb::Encodings::UnicodeToMacRoman(value);
    ASSERT_EQ(bytes.size(), 19);
    // The cast is needed where char is signed: the byte 0x80 would otherwise compare as -128.
    for (int i = 0; i < 14; ++i) EXPECT_GE(static_cast<uint8_t>(bytes[i]), 128);
    EXPECT_EQ(CryptUtils::F_DecryptString(rb::Encodings::MacRomanToUnicode(bytes)), QStringLiteral("4711"));
}

TEST(CryptUtils, SaltChangesValueNotDigits) {
    const QString a = CryptUtils::F_CryptString(QStringLiteral("2468"), 5);
    const QString b = CryptUtils::F_CryptString(QStringLiteral("2468"), 6);
    EXPECT_NE(a.left(4), b.left(4));
    EXPECT_NE(a[13], b[13]);
    // The nine characters from index 4 to 12, the length character among them, do not depend on
    // the seconds.
    EXPECT_EQ(a.mid(4, 9), b.mid(4, 9));
    EXPECT_EQ(CryptUtils::F_DecryptString(a), CryptUtils::F_DecryptString(b));
}

TEST(CryptUtils, EveryTamperedFormIsLeer) {
    const QString value = CryptUtils::F_CryptString(QStringLiteral("1234"), 42);
    // Any change of one of the first fourteen characters breaks the checksum.
    for (int p = 0; p < 14; ++p) {
        for (int delta : {1, -1, 40}) {
            QString tampered = value;
            tampered[p] = QChar(tampered[p].unicode() + delta);
            EXPECT_EQ(CryptUtils::F_DecryptString(tampered), kLeer) << p << " " << delta;
        }
    }
    QString checksumChanged = value;
    checksumChanged[18] = checksumChanged[18] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    // Lengths 0, 3, 4, 18 and 20 are wrong; the last two values have the right 19 characters but
    // fail on their content.
    const QString foreign[] = {kLeer,
                               QString(),
                               QStringLiteral("abc"),
                               value.left(18),
                               value + QStringLiteral("0"),
                               checksumChanged,
                               QStringLiteral("0000000000000000000")};
    for (const QString& f : foreign) EXPECT_EQ(CryptUtils::F_DecryptString(f), kLeer) << f.toStdString();
}

TEST(CryptUtils, MatchingChecksumButImpossibleLengthIsLeer) {
    // A hand-made value whose checksum matches but whose length character says 9 digits.
    QString value = CryptUtils::F_CryptString(QStringLiteral("12345678"), 10);
    const QByteArray bytes = rb::Encodings::UnicodeToMacRoman(value);
    // The change is made on MacRoman bytes, because neighbouring bytes are not always neighbouring
    // Unicode characters. The length goes up by one and byte 0 down by one, so the old checksum
    // still fits and the length itself has to be refused.
    QByteArray forged = bytes.left(14);
    forged[4] = static_cast<char>(static_cast<uint8_t>(forged[4]) + 1);
    forged[0] = static_cast<char>(static_cast<uint8_t>(forged[0]) - 1);  // keeps the sum
    QString forgedValue = rb::Encodings::MacRomanToUnicode(forged) + value.mid(14);
    EXPECT_EQ(CryptUtils::F_DecryptString(forgedValue), kLeer);
}

}  // namespace
