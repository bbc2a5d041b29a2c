/*
 * Decides from the firmware text whether a card gets a "^SYSCFG=" command, and builds it.
 * getBearerCommand chooses the age test by the modem id of App::mPhone, not of this instance, and
 * only the result 0 can lead on to the mode table. The E600 and E620 tests share one comparison,
 * which needs equal field counts and digits in every field before it decides.
 */
#include "PhoneHuawei.h"

#include "App.h"
#include "ModeCommands.h"
#include "Text.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The version part of a firmware text: behind its first ":", or all of it.
QString behindFirstColon(const QString& firmware) {
    return rb::Mid(firmware, rb::InStr(firmware, QStringLiteral(":")) + 1);
}

bool isNumber(const QString& field) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(field).hasMatch();
}

// Compares two digit strings as numbers of any length ("05" equals "5").
int compareNumbers(const QString& a, const QString& b) {
    static const QRegularExpression leadingZeros(QStringLiteral("^0+"));
    const QString x = QString(a).remove(leadingZeros);
    const QString y = QString(b).remove(leadingZeros);
    // Without leading zeros the longer string is the larger number: "9" is below "16" although it
    // sorts behind it. Nothing is converted to an integer, so long fields cannot overflow, and "0"
    // and "00" both become empty and equal.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return QString::compare(x, y);
}

}  // namespace

QString PhoneHuawei::getBearerCommand(const QString& firmware, int32_t index) const {
    const int32_t modemId = App::mPhone ? App::mPhone->mModemID : 0;
    // Stays -1 for a modem id without a case and when there is no current model, which ends in
    // empty text.
    int32_t age = -1;
    switch (modemId) {
    case 2901: age = is_firmware_old_e600(firmware); break;
    case 2902: age = is_firmware_old_e610(firmware); break;
    case 2903: age = is_firmware_old_e620(behindFirstColon(firmware), QStringLiteral("11.16.05.00.00")); break;
    case 2904:
    case 2905: age = 0; break;
    default: break;
    }
    if (age != 0 || modemId == 2902) return {};
    const QString modeAndOrder = commandForMode({{0, "13,1"}, {17, "2,2"}, {18, "14,2"}, {19, "13,1"}}, index);
    if (modeAndOrder.isEmpty()) return {};
    return QStringLiteral("^SYSCFG=") + modeAndOrder + QStringLiteral(",40000000,1,2");
}

int32_t PhoneHuawei::get_number_of_digits(const QString& text, const QString& separator) const {
    int32_t fields = 1;
    for (const QChar c : text) {
        if (QString(c) == separator) ++fields;
    }
    return fields;
}

int32_t PhoneHuawei::is_firmware_old_e620(const QString& version, const QString& reference) const {
    const QString dot = QStringLiteral(".");
    // Equal counts also keep the index valid for both lists in the loops below.
    if (get_number_of_digits(version, dot) != get_number_of_digits(reference, dot)) return -1;
    const QStringList mine = version.split(dot);
    const QStringList theirs = reference.split(dot);
    // Every field must be a number before any comparison counts.
    for (qsizetype i = 0; i < mine.size(); ++i) {
        if (!isNumber(mine.at(i)) || !isNumber(theirs.at(i))) return -1;
    }
    for (qsizetype i = 0; i < mine.size(); ++i) {
        const int order = compareNumbers(mine.at(i), theirs.at(i));
        // For 11.16.04.00.00 against 11.16.05.00.00 the third field decides: 4 is below 5, so the
        // result is 1, older.
        if (order != 0) return order < 0 ? 1 : 0;
    }
    return 0;
}

int32_t PhoneHuawei::is_firmware_old_e610(const QString& firmware) const {
    static const char* const recognised[] = {"M6250C"};
    for (const char* entry : recognised) {
        if (firmware.contains(QLatin1String(entry), Qt::CaseInsensitive)) return 0;
    }
    return -1;
}

int32_t PhoneHuawei::is_firmware_old_e600(const QString& firmware) const {
    return is_firmware_old_e620(behindFirstColon(firmware).left(8), QStringLiteral("11.07.01"));
}
