#include "CopsListParser.h"

#include <QRegularExpression>

namespace CopsListParser {

namespace {

const QString kPrefix = QStringLiteral("+COPS:");

// Fields of one parenthesised entry starting after its "("; pos ends after its ")".
// False when the text ends inside the entry.
bool readEntry(const QString& text, int& pos, QStringList& fields, QList<bool>& quoted) {
    QString field;
    bool isQuoted = false;
    while (pos < text.size()) {
        const QChar c = text.at(pos++);
        if (c == QLatin1Char('"')) {
            isQuoted = true;
            while (pos < text.size() && text.at(pos) != QLatin1Char('"')) field += text.at(pos++);
            if (pos < text.size()) ++pos;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(')')) {
            fields << field.trimmed();
            quoted << isQuoted;
            field.clear();
            isQuoted = false;
            if (c == QLatin1Char(')')) return true;
        } else if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            field += c;
        }
    }
    return false;
}

// The answer text after its "+COPS:" (the whole text when it has none), with later
// prefixes of multi-line answers removed.
QString listPart(const QString& reply) {
    const int start = reply.indexOf(kPrefix, 0, Qt::CaseInsensitive);
    QString text = start < 0 ? reply : reply.mid(start + kPrefix.size());
    text.remove(kPrefix, Qt::CaseInsensitive);
    return text;
}

}  // namespace

std::vector<Entry> parseList(const QString& reply) {
    const QString text = listPart(reply);
    std::vector<Entry> entries;
    int pos = 0;
    bool fieldEmpty = true;  // nothing since the last top-level comma
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c.isSpace()) {
            ++pos;
            continue;
        }
        if (c == QLatin1Char(',')) {
            if (fieldEmpty && pos > 0) break;  // the empty field before the trailing lists
            fieldEmpty = true;
            ++pos;
            continue;
        }
        if (c != QLatin1Char('(')) break;  // the final result code or other text
        ++pos;
        QStringList fields;
        QList<bool> quoted;
        if (!readEntry(text, pos, fields, quoted)) break;
        fieldEmpty = false;
        // Entries hold quoted names and id; the trailing lists hold bare numbers only.
        if (fields.size() < 4 || !quoted.value(3)) continue;
        Entry e;
        e.stat = fields[0].toInt();
        e.longName = fields[1];
        e.shortName = fields[2];
        e.numeric = fields[3];
        bool ok = false;
        const int act = fields.value(4).toInt(&ok);
        if (ok) e.accessTechnology = act;
        entries.push_back(e);
    }
    return entries;
}

std::optional<Current> parseCurrent(const QString& reply) {
    static const QRegularExpression line(
        QStringLiteral("\\+COPS:\\s*(\\d+)(?:\\s*,\\s*(\\d+)\\s*,\\s*\"?([^\",\\r\\n]*)\"?)?"),
        QRegularExpression::CaseInsensitiveOption);
    std::optional<Current> found;
    auto it = line.globalMatch(reply);
    while (it.hasNext()) {
        const auto m = it.next();
        Current c;
        c.mode = m.captured(1).toInt();
        if (m.lastCapturedIndex() >= 2 && !m.captured(2).isEmpty()) {
            c.format = m.captured(2).toInt();
            c.oper = m.captured(3).trimmed();
        }
        found = c;
    }
    return found;
}

bool isOperatorId(const QString& text) {
    static const QRegularExpression id(QStringLiteral("^[0-9]{5,6}$"));
    return id.match(text).hasMatch();
}

}  // namespace CopsListParser
