/*
 * Decides whether typed text is made of integers and converts between such text and numbers. The
 * validator's check during typing and the conversion to a number rest on the same pattern.
 */
#include "VTLimitedNumStrFormatter.h"

#include <QApplication>
#include <QRegularExpression>

QString VTLimitedNumStrFormatter::stringForObjectValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return value.toString();
    bool number = false;
    const qlonglong n = value.toLongLong(&number);
    return number && value.typeId() != QMetaType::Bool ? QString::number(n) : QString();
}

QVariant VTLimitedNumStrFormatter::getObjectValue(const QString& text) {
    // Several integers may match, and the first one counts: "12 34" gives 12.
    if (!text.isEmpty() && isInteger(text)) return text.trimmed().section(QLatin1Char(' '), 0, 0).toLongLong();
    return text;
}

bool VTLimitedNumStrFormatter::isInteger(const QString& text) {
    // Empty text matches, so a field can be cleared. The possessive quantifiers keep a long
    // refused text from causing repeated backtracking.
    static const QRegularExpression integers(QStringLiteral("^\\s*(?:[+-]?\\d++\\s*+)*+$"));
    return integers.match(text).hasMatch();
}

bool VTLimitedNumStrFormatter::isPartialStringValid(const QString& text) const {
    // The limit counts characters, so signs and spaces use it up too.
    if (unsigned(text.size()) > maxDigitsNum || !isInteger(text)) {
        QApplication::beep();
        return false;
    }
    return true;
}

QValidator::State VTLimitedNumStrFormatter::validate(QString& input, int&) const {
    return isPartialStringValid(input) ? Acceptable : Invalid;
}
