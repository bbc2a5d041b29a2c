/*
 * Turns a text table of device ids into port names and answers lookups on it. Parse() keeps each
 * well-formed row as text, Lookup() compares ids with those rows in file order, and Sanitise()
 * cleans names both here and for the other sources of ports. The shipped table is read from a Qt
 * resource on first use and then shared.
 */
#include "SerialPortNames.h"

#include <algorithm>

#include <QFile>
#include <QRegularExpression>
#include <QtDebug>

namespace serialclock {

namespace {

// Interface numbers come as "00" from sysfs and "0" from a hand-written row.
QString Normalised(const QString& id) {
    // Both sides of a comparison pass through here, so "00" and "0" both become "0" and "12D1"
    // becomes "12d1". Text that is no hex number, an empty id included, is compared in lower case.
    bool ok = false;
    const uint value = id.toUInt(&ok, 16);
    return ok ? QString::number(value, 16) : id.toLower();
}

bool Matches(const QString& pattern, const QString& id) {
    return pattern == QLatin1String("*") || Normalised(pattern) == Normalised(id);
}

}  // namespace

const SerialPortNames& SerialPortNames::Shipped() {
    // Initialised once, even when a worker thread makes the first call. A failed open leaves an
    // empty table for the rest of the process.
    static const SerialPortNames table = [] {
        QFile file(QStringLiteral(":/SerialClock/SerialPortNames.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Serial port names: the shipped table is missing");
            return SerialPortNames();
        }
        return Parse(QString::fromUtf8(file.readAll()));
    }();
    return table;
}

SerialPortNames SerialPortNames::Parse(const QString& text) {
    static const QRegularExpression row(
        QStringLiteral(R"(^([0-9A-Fa-f]{1,4}):([0-9A-Fa-f]{1,4}|\*):([0-9A-Fa-f]{1,2}|\*)\s+(\S.*)$)"));
    SerialPortNames table;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const auto match = row.match(line);
        // A name of nothing but dropped characters, such as ";", ends up empty and is skipped like
        // a row that does not match.
        const QString name = match.hasMatch() ? Sanitise(match.captured(4)) : QString();
        if (name.isEmpty()) {
            qWarning("Serial port names: row %d not understood: %s", i + 1, qPrintable(line));
            continue;
        }
        table.mRows.push_back({match.captured(1), match.captured(2), match.captured(3), name});
    }
    return table;
}

std::optional<QString> SerialPortNames::Lookup(const QString& vendor, const QString& product,
                                               const QString& interface) const {
    // The first match wins, so a row with "*" hides more specific rows below it.
    for (const auto& r : mRows)
        if (Matches(r.vendor, vendor) && Matches(r.product, product) && Matches(r.interface, interface)) return r.name;
    return std::nullopt;
}

bool SerialPortNames::Knows(const QString& name) const {
    return std::any_of(mRows.begin(), mRows.end(), [&](const Row& r) { return r.name == name; });
}

QString SerialPortNames::Sanitise(const QString& name) {
    QString out;
    for (const QChar c : name)
        if (c != QLatin1Char(';') && c != QLatin1Char('/') && c.category() != QChar::Other_Control) out += c;
    // Trimming comes last because dropping a character can expose a blank: "; x" becomes "x".
    return out.trimmed();
}

}  // namespace serialclock
