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

// The answer from its first entry on, with the prefixes of multi-line answers removed:
// callers pass the answer with or without its first prefix, and a modem may give each
// entry a line with a prefix of its own.
QString listPart(const QString& reply) {
    QString text = reply;
    text.remove(kPrefix, Qt::CaseInsensitive);
    const int first = text.indexOf(QLatin1Char('('));
    return first < 0 ? QString() : text.mid(first);
}

}  // namespace

std::vector<Entry> parseList(const QString& reply) {
    const QString text = listPart(reply);
    std::vector<Entry> entries;
    int pos = 0;
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        // Joined answer lines leave empty fields between entries, so an empty field does
        // not end the list; the trailing lists are told apart by their contents below.
        if (c.isSpace() || c == QLatin1Char(',')) {
            ++pos;
            continue;
        }
        if (c != QLatin1Char('(')) break;  // the final result code or other text
        ++pos;
        QStringList fields;
        QList<bool> quoted;
        if (!readEntry(text, pos, fields, quoted)) break;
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

int registrationState(const QString& reply) {
    static const QRegularExpression line(QStringLiteral("creg:\\s*(\\d+)\\s*,\\s*(\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = line.match(reply);
    return m.hasMatch() ? m.captured(2).toInt() : -1;
}

bool isOperatorId(const QString& text) {
    static const QRegularExpression id(QStringLiteral("^[0-9]{5,6}$"));
    return id.match(text).hasMatch();
}

}  // namespace CopsListParser
