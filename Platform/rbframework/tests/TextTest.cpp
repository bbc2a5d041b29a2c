/*
 * Pins down the string and number functions in tables of inputs and expected results, with most
 * weight on the edges. Positions and fields count from 1, and 0 means not found. Numbers out of
 * range are clamped or give empty text instead of raising. Searching, replacing, splitting into
 * fields and sorting ignore case. The functions keep no state between calls, so the cases stand
 * alone and can be extended in any order.
 */
#include "Text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rb;

namespace {

struct MidCase {
  const char* text;
  int start;
  // A marker of its own is needed because negative lengths such as -1 and -3 are tested as real
  // arguments.
  int length;  // -99: the two-argument form
  const char* expected;
};

TEST(Text, MidClampsAtAndBeyondBounds) {
  // A start below 1 is moved to 1 without shortening the length: start -5 with length 2 still
  // gives "ab". The largest int as length checks that start plus length doesn't overflow.
  const MidCase cases[] = {
      {"abcdef", 1, 3, "abc"},
      {"abcdef", 4, 99, "def"},
      {"abcdef", 0, 2, "ab"},
      {"abcdef", -5, 2, "ab"},
      {"abcdef", 6, 1, "f"},
      {"abcdef", 7, 1, ""},
      {"abcdef", 100, 5, ""},
      {"abcdef", 2, 0, ""},
      {"abcdef", 2, -1, ""},
      {"", 1, 1, ""},
      {"", 0, -3, ""},
      {"abcdef", 3, -99, "cdef"},
      {"abcdef", 0, -99, "abcdef"},
      {"abcdef", 9, -99, ""},
      {"abc", 2, std::numeric_limits<int>::max(), "bc"},
  };
  for (const auto& c : cases) {
    QString got = c.length == -99 ? Mid(c.text, c.start) : Mid(c.text, c.start, c.length);
    EXPECT_EQ(got, QString(c.expected)) << c.text << " " << c.start << " " << c.length;
  }
}

TEST(Text, LeftAndRightClamp) {
  const struct {
    const char* text;
    int count;
    const char* left;
    const char* right;
  } cases[] = {
      {"abcdef", 2, "ab", "ef"}, {"abcdef", 0, "", ""}, {"abcdef", -1, "", ""},
      {"abc", 10, "abc", "abc"}, {"", 3, "", ""},       {"abc", 3, "abc", "abc"},
  };
  // A count past the end gives the whole text, and zero or less gives none.
  for (const auto& c : cases) {
    EXPECT_EQ(Left(c.text, c.count), QString(c.left)) << c.text << c.count;
    EXPECT_EQ(Right(c.text, c.count), QString(c.right)) << c.text << c.count;
  }
}

TEST(Text, InStrIgnoresCaseAndClampsStart) {
  // The result counts from the start of the text, not of the search: looking for "o" from 6 in
  // "Hello World" passes the one at 5 and gives 8. An empty search text is not found, even in an
  // empty text.
  const struct {
    int start;
    const char* text;
    const char* find;
    int expected;
  } cases[] = {
      {1, "Hello World", "world", 7},
      {1, "Hello World", "O", 5},
      {6, "Hello World", "o", 8},
      {0, "abc", "a", 1},
      {-4, "abc", "c", 3},
      {3, "abc", "c", 3},
      {4, "abc", "c", 0},
      {99, "abc", "a", 0},
      {1, "abc", "", 0},
      {1, "", "a", 0},
      {1, "", "", 0},
      {1, "abc", "abcd", 0},
      {1, "+CME ERROR: 10", "error", 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InStr(c.start, c.text, c.find), c.expected) << c.text << " " << c.find << " " << c.start;
  // Without a start the search begins at the first character.
  EXPECT_EQ(InStr("xOKx", "ok"), 2);
}

TEST(Text, ReplaceFirstAndAllIgnoreCase) {
  EXPECT_EQ(Replace("a<BR>b<br>c", "<br>", "\r"), QString("a\rb<br>c"));
  EXPECT_EQ(ReplaceAll("a<BR>b<br>c", "<br>", "\r"), QString("a\rb\rc"));
  EXPECT_EQ(ReplaceAll("aaaa", "aa", "a"), QString("aa"));  // no rescanning of what was put in
  // An empty search text changes nothing, though it could be said to match between all characters.
  EXPECT_EQ(ReplaceAll("abc", "", "x"), QString("abc"));
  EXPECT_EQ(ReplaceAll("", "a", "x"), QString(""));
  EXPECT_EQ(ReplaceAll("<Modem_Name> and <MODEM_NAME>", "<modem_name>", "E220"), QString("E220 and E220"));
  EXPECT_EQ(Replace("abc", "z", "x"), QString("abc"));
}

TEST(Text, FieldsCountFromOneAndMissingFieldsAreEmpty) {
  // Two separators at the edges of ";b;" enclose three fields, the first and last empty. An empty
  // separator leaves the text whole as field 1.
  const struct {
    const char* text;
    const char* separator;
    int index;
    const char* expected;
  } cases[] = {
      {"a;b;c", ";", 1, "a"}, {"a;b;c", ";", 3, "c"},    {"a;b;c", ";", 4, ""}, {"a;b;c", ";", 0, ""},
      {"a;b;c", ";", -1, ""}, {";b;", ";", 1, ""},       {";b;", ";", 3, ""},   {"", ";", 1, ""},
      {"abc", "", 1, "abc"},  {"1xX2Xx3", "xx", 2, "2"}, {"12#x", "#", 2, "x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NthField(c.text, c.separator, c.index), QString(c.expected)) << c.text << " " << c.index;

  EXPECT_EQ(CountFields("a;b;c", ";"), 3);
  EXPECT_EQ(CountFields(";;", ";"), 3);
  // Empty text still counts as one field, an empty one.
  EXPECT_EQ(CountFields("", ";"), 1);
  EXPECT_EQ(CountFields("abc", ";"), 1);
  EXPECT_EQ(Split("a,b", ","), QStringList({"a", "b"}));
  EXPECT_EQ(Join({"a", "b", ""}, "#"), QString("a#b#"));
}

TEST(Text, ValReadsTheLeadingNumber) {
  // Reading stops at the first character that doesn't fit: "1e" has no digits in its exponent and
  // gives 1, and "0x1F" stops at the x and gives 0.
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"12", 12},    {"  12abc", 12}, {"-7", -7},    {"+3", 3},     {"3.25x", 3.25}, {".5", 0.5},
      {"1e3", 1000}, {"1e", 1},       {"2E-1", 0.2}, {"abc", 0},    {"", 0},         {"-", 0},
      {".", 0},      {"\t9", 9},      {"0x1F", 0},   {"12 34", 12}, {"5.", 5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << c.text;

  EXPECT_EQ(ValInt("17.9"), 17);
  // The fraction is cut off towards zero; rounding down would give -18.
  EXPECT_EQ(ValInt("-17.9"), -17);
  // Values beyond 32 bits stop at the nearest limit instead of wrapping round.
  EXPECT_EQ(ValInt("99999999999"), std::numeric_limits<qint32>::max());
  EXPECT_EQ(ValInt("-99999999999"), std::numeric_limits<qint32>::min());
  EXPECT_EQ(ValInt("x"), 0);
}

TEST(Text, StrAndFormatNumbers) {
  EXPECT_EQ(Str(0), QString("0"));
  EXPECT_EQ(Str(-42), QString("-42"));
  EXPECT_EQ(Str(qint64(1) << 40), QString("1099511627776"));
  EXPECT_EQ(Str(QStringList({"a", "b"}).size()), QString("2"));
  // Above the largest signed 32-bit number, so it would turn negative if taken as an int.
  EXPECT_EQ(Str(4000000000u), QString("4000000000"));
  EXPECT_EQ(Str(3.14159265), QString("3.141593"));
  EXPECT_EQ(Str(2.0), QString("2"));
  EXPECT_EQ(Str(0.0), QString("0"));

  // In a mask 0 forces a digit and # shows one only where needed, so 3 with "000" gives "003" and
  // 2.5 with "#.##" gives "2.5". A percent sign multiplies by 100. Halves round away from zero:
  // 4.0 / 32 is 12.5 percent and gives "13%", -2.5 gives "-3". A value rounded to zero loses its
  // minus sign, and a backslash makes the next character literal.
  const struct {
    double value;
    const char* mask;
    const char* expected;
  } cases[] = {
      {0.5, "#0%", "50%"},
      {16.0 / 32, "#0%", "50%"},
      {1.0, "#0%", "100%"},
      {0.0, "#0%", "0%"},
      {0.004, "#0%", "0%"},
      {0.126, "#0%", "13%"},
      {4.0 / 32, "#0%", "13%"},
      {0.5, "0", "1"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {1234, "'###", "'1234"},
      {7, "'###", "'7"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {-2.5, "0.0", "-2.5"},
      {3, "000", "003"},
      {2.5, "#.##", "2.5"},
      {-0.001, "0.0", "0.0"},
      {5, "\\#0", "#5"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.mask), QString(c.expected)) << c.value << " " << c.mask;
}

TEST(Text, TrimAndCase) {
  EXPECT_EQ(Trim("  a b \t"), QString("a b"));
  EXPECT_EQ(LTrim("  a "), QString("a "));
  EXPECT_EQ(RTrim("  a "), QString("  a"));
  EXPECT_EQ(Trim(""), QString(""));
  EXPECT_EQ(Trim("   "), QString(""));
  EXPECT_EQ(Uppercase("leer"), QString("LEER"));
  EXPECT_EQ(Lowercase("ÄB"), QString("äb"));
  EXPECT_TRUE(SameText("Autopin", "AUTOPIN"));
  EXPECT_FALSE(SameText("Autopin", "Autopin "));

  QStringList list{"26202", "b", "A", "a", "26201", "B", ""};
  Sort(list);
  // Texts that differ only in case keep the order they came in: "A" stood before "a", and "b"
  // before "B".
  EXPECT_EQ(list, QStringList({"", "26201", "26202", "A", "a", "b", "B"}));
}

TEST(Text, HexChrAsc) {
  EXPECT_EQ(Hex(0), QString("0"));
  EXPECT_EQ(Hex(9), QString("9"));
  EXPECT_EQ(Hex(0x1049), QString("1049"));
  EXPECT_EQ(Hex(255), QString("FF"));
  // The width follows the argument's type: a negative int gives 8 digits, a negative qint64 gives
  // 16.
  EXPECT_EQ(Hex(-1), QString("FFFFFFFF"));
  EXPECT_EQ(Hex(qint64(-1)), QString("FFFFFFFFFFFFFFFF"));
  EXPECT_EQ(Hex(qint64(0x123456789A)), QString("123456789A"));
  EXPECT_EQ(Asc("A"), 65);
  EXPECT_EQ(Asc("\t"), 9);
  EXPECT_EQ(Asc(""), 0);
  // The code point, not the first byte of the UTF-8 text, which would be 0xC3.
  EXPECT_EQ(Asc("é"), 0xE9);
  // QString holds this character as two UTF-16 units, and Asc must join them to get the code
  // point.
  EXPECT_EQ(Asc(QString::fromUcs4(U"\U0001F600")), 0x1F600);
  EXPECT_EQ(Chr(13), QString("\r"));
  EXPECT_EQ(Chr(0x20AC), QString("€"));
  // Negative numbers, numbers above 0x10FFFF and lone surrogates such as 0xD800 are no characters
  // and give empty text.
  EXPECT_EQ(Chr(-1), QString(""));
  EXPECT_EQ(Chr(0x110000), QString(""));
  EXPECT_EQ(Chr(0xD800), QString(""));
  EXPECT_EQ(Asc(Chr(0x1F600)), 0x1F600);
  EXPECT_EQ(Len("abc"), 3);
  EXPECT_EQ(Len(""), 0);
}

}  // namespace
