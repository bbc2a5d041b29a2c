/*
 * Searches and rewrites text with QRegularExpression. Search and Replace both compile the pattern
 * anew from the current public fields, so a changed pattern or option takes effect at the next
 * call. Search wraps its result in a RegExMatch, whose accessors go through the checked helpers
 * and throw when there is no match; Replace builds its output from the untouched stretches and the
 * expanded replacements.
 */
#include "RegEx.h"

#include "RuntimeExceptions.h"

#include <QRegularExpression>

namespace rb {

namespace {

QRegularExpression compile(const RegEx& re) {
  QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
  if (!re.Options.CaseSensitive) options |= QRegularExpression::CaseInsensitiveOption;
  // Inversion works both ways: with Greedy off, "a+" matches as little as it can, while "a+?"
  // becomes greedy.
  if (!re.Options.Greedy) options |= QRegularExpression::InvertedGreedinessOption;
  QRegularExpression expression(re.SearchPattern, options);
  if (!expression.isValid())
    throw RegExException(QStringLiteral("%1 at offset %2 of the pattern")
                             .arg(expression.errorString())
                             .arg(expression.patternErrorOffset()));
  return expression;
}

// The replacement text for one match: "\n" and "$n" name sub-expression n (one digit).
QString expand(const QString& pattern, const QRegularExpressionMatch& match) {
  QString out;
  for (int i = 0; i < pattern.size(); ++i) {
    QChar c = pattern[i];
    if ((c == u'\\' || c == u'$') && i + 1 < pattern.size() && pattern[i + 1].isDigit()) {
      // One digit is consumed, so "$12" gives sub-expression 1 followed by a literal "2". A group
      // that is absent or took no part adds nothing.
      out += match.captured(pattern[++i].digitValue());
    } else if (c == u'\\' && i + 1 < pattern.size() && pattern[i + 1] == u'\\') {
      out += pattern[++i];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

RegExMatch::RegExMatch(const QRegularExpressionMatch& match) : mMatch(match) {}

namespace {
const QRegularExpressionMatch& checked(const QRegularExpressionMatch& match) {
  if (!match.hasMatch()) throw NilObjectException(QStringLiteral("The match is nil."));
  return match;
}

const QRegularExpressionMatch& checked(const QRegularExpressionMatch& match, int index) {
  const auto& m = checked(match);
  // The last captured index leaves out trailing groups that took no part: for "(a)|(b)" matching
  // "a" it is 1, so index 2 throws.
  if (index < 0 || index > m.lastCapturedIndex())
    throw OutOfBoundsException(QStringLiteral("No sub-expression %1.").arg(index));
  return m;
}
}  // namespace

int RegExMatch::SubExpressionCount() const { return checked(mMatch).lastCapturedIndex() + 1; }

QString RegExMatch::SubExpressionString(int index) const { return checked(mMatch, index).captured(index); }

int RegExMatch::SubExpressionStart(int index) const { return int(checked(mMatch, index).capturedStart(index)); }

RegExMatch RegEx::Search(const QString& target, int startPosition) const {
  QRegularExpression expression = compile(*this);
  if (startPosition < 0) startPosition = 0;
  // A start equal to the length is still searched, since an empty match such as "$" can succeed
  // there.
  if (startPosition > target.size()) return {};
  return RegExMatch(expression.match(target, startPosition));
}

QString RegEx::Replace(const QString& target) const {
  QRegularExpression expression = compile(*this);
  QString out;
  qsizetype from = 0;
  auto it = expression.globalMatch(target);
  while (it.hasNext()) {
    QRegularExpressionMatch m = it.next();
    out += target.mid(from, m.capturedStart() - from);
    out += expand(ReplacementPattern, m);
    // The next untouched stretch begins where this match ended; without any match, from stays 0
    // and the whole target is copied.
    from = m.capturedEnd();
    if (!Options.ReplaceAllMatches) break;
  }
  out += target.mid(from);
  return out;
}

}  // namespace rb
