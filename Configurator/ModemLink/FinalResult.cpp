#include "FinalResult.h"

#include <QRegularExpression>
#include <QStringList>

namespace FinalResult {

namespace {

Kind ofLine(const QString& line) {
    if (line.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0) return Kind::Ok;
    static const char* const errors[] = {"ERROR", "NO CARRIER", "NO DIALTONE",        "NO DIAL TONE",
                                         "BUSY",  "NO ANSWER",  "COMMAND NOT SUPPORT"};
    for (const char* word : errors)
        if (line.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return Kind::Error;
    for (const char* prefix : {"+CME ERROR:", "+CMS ERROR:"})
        if (line.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return Kind::Error;
    return Kind::None;
}

}  // namespace

Kind of(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("[\\r\\n]"));
    QStringList lines = text.split(lineEnd);
    // The last piece has no line end yet.
    lines.removeLast();
    for (const QString& line : lines)
        if (const Kind kind = ofLine(line.trimmed()); kind != Kind::None) return kind;
    return Kind::None;
}

}  // namespace FinalResult
