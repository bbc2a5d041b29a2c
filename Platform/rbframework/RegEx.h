#pragma once
// Regular expressions of the configurator's framework (Perl syntax): search from a
// position, replace the first or every match, letter case ignored unless asked.
// A pattern that does not compile raises RegExException.
#include <QRegularExpressionMatch>
#include <QString>

namespace rb {

struct RegExOptions {
  bool CaseSensitive = false;
  bool Greedy = true;
  bool ReplaceAllMatches = false;
};

class RegExMatch {
 public:
  RegExMatch() = default;  // nil: no match
  explicit RegExMatch(const QRegularExpressionMatch& match);
  bool IsNil() const { return !mMatch.hasMatch(); }
  explicit operator bool() const { return !IsNil(); }

  // Sub-expression 0 is the whole match; the count includes it.
  int SubExpressionCount() const;
  QString SubExpressionString(int index) const;
  // 0-based character offset of a sub-expression, -1 when it did not take part.
  int SubExpressionStart(int index) const;

 private:
  QRegularExpressionMatch mMatch;
};

class RegEx {
 public:
  QString SearchPattern;
  // "\1" or "$1" stand for sub-expression 1, "\0" and "$0" for the whole match.
  QString ReplacementPattern;
  RegExOptions Options;

  // First match at or after the 0-based character offset; nil when none.
  RegExMatch Search(const QString& target, int startPosition = 0) const;
  // Replaces the first match, or every one with Options.ReplaceAllMatches.
  QString Replace(const QString& target) const;
};

}  // namespace rb
