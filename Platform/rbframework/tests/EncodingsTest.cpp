/*
 * Checks conversion between MacRoman bytes and Unicode text in both directions. A round trip over
 * all 256 bytes shows that nothing is lost, a table of known pairs fixes the actual mapping, and
 * the rest covers characters without a MacRoman byte and the choice of encoding.
 */
#include "Encodings.h"

#include <gtest/gtest.h>
#include <QSet>

using namespace rb;

TEST(Encodings, AllMacRomanBytesRoundTrip) {
  QByteArray all;
  // The counter is an int because an 8-bit one would wrap around before reaching 256.
  for (int b = 0; b < 256; ++b) all += char(b);
  QString text = Encodings::MacRomanToUnicode(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(Encodings::UnicodeToMacRoman(text), all);
  EXPECT_TRUE(Encodings::FitsMacRoman(text));
  // Every byte has its own character.
  QSet<QChar> distinct(text.begin(), text.end());
  EXPECT_EQ(distinct.size(), 256);
}

TEST(Encodings, KnownCharacters) {
  // The round trip would also pass with two characters swapped, so known pairs are checked in both
  // directions.
  const struct {
    unsigned char byte;
    char16_t character;
  } cases[] = {
      {0x41, u'A'}, {0x0D, u'\r'},  {0x80, u'Ä'},   {0x8A, u'ä'},   {0x9F, u'ü'}, {0xA7, u'ß'},
      {0xDB, u'€'}, {0xF0, 0xF8FF}, {0xCA, 0x00A0}, {0xFF, 0x02C7}, {0xA5, u'•'}, {0xD2, u'“'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encodings::MacRomanToUnicode(QByteArray(1, char(c.byte))), QString(QChar(c.character))) << int(c.byte);
    EXPECT_EQ(Encodings::UnicodeToMacRoman(QString(QChar(c.character))), QByteArray(1, char(c.byte))) << int(c.byte);
  }
}

TEST(Encodings, UnmappableCharactersBecomeTheReplacement) {
  EXPECT_EQ(Encodings::UnicodeToMacRoman(QString::fromUtf8("a\u0416b")), QByteArray("a?b"));
  // This character takes two UTF-16 units but must give a single replacement.
  EXPECT_EQ(Encodings::UnicodeToMacRoman(QString::fromUtf8("x\U0001F600y"), '_'), QByteArray("x_y"));
  EXPECT_FALSE(Encodings::FitsMacRoman(QString::fromUtf8("\u0416")));
}

TEST(Encodings, DefineAndConvert) {
  QByteArray utf8 = QString::fromUtf8("Ü").toUtf8();  // two bytes
  // The same two bytes are two characters when read as MacRoman and one when read as UTF-8.
  EXPECT_EQ(DefineEncoding(utf8, TextEncoding::MacRoman).size(), 2);
  EXPECT_EQ(DefineEncoding(utf8, TextEncoding::UTF8), QString::fromUtf8("Ü"));
  // The literal is split because "b" and "e" are hex digits and would otherwise be taken into the
  // \x86 escape.
  EXPECT_EQ(ConvertEncoding(QString::fromUtf8("Über"), TextEncoding::MacRoman), QByteArray("\x86"
                                                                                           "ber"));
  EXPECT_EQ(ConvertEncoding(QString::fromUtf8("Über"), TextEncoding::UTF8), QByteArray("\xc3\x9c"
                                                                                       "ber"));
}
