/*
 * Runs patterns through RegEx and checks the matches, offsets, replaced texts and exceptions that
 * come back. The cases set the pattern, replacement and options on a RegEx, then call Search or
 * Replace on a target. Search hands back a match that tests false when nothing was found, so a
 * caller checks it before asking for sub-expressions. Case is ignored unless CaseSensitive is set.
 */
#include "RegEx.h"
#include "RuntimeExceptions.h"

#include <gtest/gtest.h>

using namespace rb;

namespace {

RegEx make(const char* pattern, const char* replacement = "", bool all = false) {
  RegEx re;
  re.SearchPattern = pattern;
  re.ReplacementPattern = replacement;
  re.Options.ReplaceAllMatches = all;
  return re;
}

TEST(RegEx, SearchesWithSubExpressions) {
  RegEx re = make("(\\d{6}) (\\d{2}) (\\d{6}) (\\d)");
  RegExMatch m = re.Search("IMEI: 351234 56 789012 3\r\nOK");
  ASSERT_TRUE(m);
  // Four groups plus the whole match, which is number 0, make 5, so the valid indexes run from 0
  // to 4.
  EXPECT_EQ(m.SubExpressionCount(), 5);
  EXPECT_EQ(m.SubExpressionString(0), QString("351234 56 789012 3"));
  EXPECT_EQ(m.SubExpressionString(3), QString("789012"));
  // Group 1 starts behind the six characters of "IMEI: ", counted from 0.
  EXPECT_EQ(m.SubExpressionStart(1), 6);
  EXPECT_THROW(m.SubExpressionString(5), OutOfBoundsException);
  EXPECT_THROW(m.SubExpressionString(-1), OutOfBoundsException);

  EXPECT_FALSE(re.Search("no digits"));
  EXPECT_THROW(re.Search("x").SubExpressionCount(), NilObjectException);
}

TEST(RegEx, SearchStartsAtAnOffsetAndIgnoresCase) {
  RegEx re = make("ok");
  EXPECT_EQ(re.Search("OK ok", 0).SubExpressionStart(0), 0);
  // Offset 1 passes over the "OK" at 0, and the result 3 still counts from the start of the text.
  EXPECT_EQ(re.Search("OK ok", 1).SubExpressionStart(0), 3);
  EXPECT_FALSE(re.Search("OK ok", 99));
  EXPECT_EQ(re.Search("OK", -4).SubExpressionStart(0), 0);
  re.Options.CaseSensitive = true;
  EXPECT_EQ(re.Search("OK ok").SubExpressionStart(0), 3);
  RegEx lookbehind = make("(?<=\\d{15},)[a-z]{2}");
  // The digits and the comma must stand before the match but are not part of it.
  EXPECT_EQ(lookbehind.Search("123456789012345,RQ").SubExpressionString(0), QString("RQ"));
  RegEx lazy = make("a.*b");
  lazy.Options.Greedy = false;
  EXPECT_EQ(lazy.Search("a1b2b").SubExpressionString(0), QString("a1b"));
}

TEST(RegEx, ReplacesFirstOrAll) {
  // Both \1 and $1 in a replacement name a group, and a doubled backslash puts in a single one.
  const struct {
    const char* pattern;
    const char* replacement;
    bool all;
    const char* target;
    const char* expected;
  } cases[] = {
      {"\\*EMWI: [0-9],[0-9]", "", false, "a*EMWI: 1,0b*emwi: 2,2c", "ab*emwi: 2,2c"},
      {"\\+PACSP[0-9]", "", true, "+PACSP1x+pacsp0", "x"},
      {"(\\w+)=(\\w+)", "\\2=\\1", false, "a=b c=d", "b=a c=d"},
      {"(\\w+)=(\\w+)", "$2:$1", true, "a=b c=d", "b:a d:c"},
      {"x", "\\\\", true, "axb", "a\\b"},
      {"x", "y", true, "", ""},
      {"q", "y", true, "abc", "abc"},
      {"<br>", "\r", true, "1<BR>2<br>", "1\r2\r"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(make(c.pattern, c.replacement, c.all).Replace(c.target), QString(c.expected)) << c.pattern;
}

TEST(RegEx, BadPatternRaisesRegExException) {
  EXPECT_THROW(make("(unclosed").Search("x"), RegExException);
  EXPECT_THROW(make("[").Replace("x"), RegExException);
}

}  // namespace
