#include "itu_t_v250.h"

#include <QRegularExpression>

QString itu_t_v250::addCmd(const QString& line, const QString& command) const {
    if (line.isEmpty()) return command;
    // A basic-syntax command ends in one letter and its digits ("X1", "&D2"); after it
    // V.250 lets the next command follow without a separator.
    static const QRegularExpression basicEnding(QStringLiteral("[A-Za-z][0-9]+$"));
    if (basicEnding.match(line).hasMatch() || line.endsWith(QLatin1Char(';'))) return line + command;
    return line + QLatin1Char(';') + command;
}
