/*
 * Takes the combined answer apart in two independent ways. The line-based way cuts out whole lines
 * and always fills its output texts, if need be with empty ones. The pattern-based way walks
 * forward through the reply with one shared position, so each part is looked for only behind the
 * part before it, and it reports failure through its result.
 */
#include "klRoamingPhone.h"

#include <QRegularExpression>

namespace {

constexpr auto CI = Qt::CaseInsensitive;
const QChar CR(13);

// From the first `word` of `part` up to the next CR (or the end); `lineEnd` gets the index
// of that CR, or the size of `part`. Empty without `word`.
QString lineFrom(const QString& part, QLatin1String word, qsizetype& lineEnd) {
    const qsizetype start = part.indexOf(word, 0, CI);
    if (start < 0) {
        lineEnd = part.size();
        return {};
    }
    lineEnd = part.indexOf(CR, start);
    if (lineEnd < 0) lineEnd = part.size();
    return part.mid(start, lineEnd - start);
}

// The next match of `pattern` at or after `from`; `from` moves behind it.
QRegularExpressionMatch next(const QString& reply, const QRegularExpression& pattern, qsizetype& from) {
    auto m = pattern.match(reply, from);
    if (m.hasMatch()) from = m.capturedEnd();
    return m;
}

}  // namespace

void klRoamingPhone::decomposeExtendeCopsCallReply(const QString& reply, QString& status, QString& mOperator,
                                                   QString& registration, QString& imsi) const {
    status = QStringLiteral("Not decomposed yet");
    if (!reply.contains(QLatin1String("cops"), CI) || !reply.contains(QLatin1String("creg"), CI) ||
        !reply.contains(QLatin1String("ok"), CI)) {
        mOperator.clear();
        registration.clear();
        imsi.clear();
        return;
    }

    // With the command echo the answers start behind "cimi" and the two characters that
    // end the echo.
    QString part;
    const qsizetype echo = reply.indexOf(QLatin1String("cimi"), 0, CI);
    // Skips six characters: the four of "cimi" and the two that end the echo.
    if (echo >= 0)
        part = reply.mid(echo + 6);
    else
        part = reply.mid(qMax<qsizetype>(0, reply.indexOf(QLatin1String("+cops"), 0, CI)));

    qsizetype lineEnd = 0;
    mOperator = lineFrom(part, QLatin1String("cops"), lineEnd);
    registration = lineFrom(part, QLatin1String("creg"), lineEnd);

    // `lineEnd` now belongs to the "creg" line, because the second lineFrom() call overwrote the
    // first value; the IMSI text starts behind that CR.
    const qsizetype start = lineEnd + 1;
    const qsizetype ok = part.indexOf(QLatin1String("ok"), 0, CI);
    // Also covers a part without "creg": `lineEnd` is then the size of the part, so no "ok" can
    // lie behind it.
    if (ok < start) {
        imsi.clear();
        return;
    }
    static const QRegularExpression noise(QStringLiteral("[\\r\\n \\x1f]"));
    imsi = part.mid(start, ok - start).remove(noise);
}

bool klRoamingPhone::decomposeCopsCregCimiCall(const QString& reply, QString&, QString& mOperator,
                                               QString& registration, QString& imsi) const {
    static const QRegularExpression cops(QStringLiteral("\\+COPS:"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression operatorId(QStringLiteral("[0-9]{5,6}"));
    static const QRegularExpression creg(QStringLiteral("\\+CREG:"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression stateAfter0(QStringLiteral("0,([0-9])"));
    static const QRegularExpression stateAfter1(QStringLiteral("1,([0-9])"));
    static const QRegularExpression imsiRun(QStringLiteral("[0-9]{14,20}"));

    qsizetype from = 0;
    if (!next(reply, cops, from).hasMatch()) return false;
    // In `+COPS: 0,2,"26201"` the short numbers are passed over and "26201" is taken.
    const auto op = next(reply, operatorId, from);
    if (!op.hasMatch()) return false;
    mOperator = op.captured();
    if (!next(reply, creg, from).hasMatch()) return false;
    auto state = next(reply, stateAfter0, from);
    // A failed search leaves `from` where it was, so this second try starts right behind "+CREG:"
    // again. "+CREG: 0,1" gives "1" by the first pattern, "+CREG: 1,5" gives "5" by this one.
    if (!state.hasMatch()) state = next(reply, stateAfter1, from);
    if (!state.hasMatch()) return false;
    registration = state.captured(1);
    const auto id = next(reply, imsiRun, from);
    if (!id.hasMatch()) return false;
    imsi = id.captured();
    return true;
}
