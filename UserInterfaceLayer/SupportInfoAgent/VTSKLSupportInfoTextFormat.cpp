/*
 * Turns report values into display text and works out where columns start.
 * generateDescriptionForInfoDict makes two passes: the first measures all labels to find a common
 * column, the second writes each line with the tabs that reach it. This works only if the view
 * uses the same font and the tab distance from tabStopWidth.
 */
#include "VTSKLSupportInfoTextFormat.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTextOption>
#include <cmath>

#include "Fonts.h"
#include "VTSKLSupportInfoContentDataSource.h"

VTSKLSupportInfoTextFormat::VTSKLSupportInfoTextFormat()
    : tabWidth(int(QTextOption().tabStopDistance())),
      sysSmallFont(appkit::systemFont(appkit::ControlSize::Small)),
      sysSmallBoldFont(appkit::boldSystemFont(appkit::ControlSize::Small)) {
    // tabWidth is a divisor below, so it must not be zero.
    if (tabWidth <= 0) tabWidth = 28;
}

// The table is read once, at the first call. A missing table or an empty entry falls through to
// Qt's translation, which returns the text itself when it has none.
QString VTSKLSupportInfoTextFormat::localized(const std::string& text) {
    // The bundle's string table gives the texts that are keys, not English, their wording.
    static const std::optional<fnd::PlistValue> table =
        fnd::PlistValue::readFile(VTSKLSupportInfoContentDataSource::resourcesFolder() + "/Localizable.plist");
    if (const fnd::PlistValue* entry = table ? table->find(text) : nullptr; entry && !entry->stringValue().empty())
        return QString::fromStdString(entry->stringValue());
    return QCoreApplication::translate("VTSKLSupportInfoAgent", text.c_str());
}

namespace {

// Measures exactly what getFormatForString prints before the tabs; both must change together.
double labelWidth(const QString& label, const QFont& font) {
    return QFontMetricsF(font).horizontalAdvance(" " + label + ":");
}

QString cellText(const fnd::PlistValue& value) {
    if (value.isString()) return QString::fromStdString(value.stringValue());
    if (value.isNumber()) return QString::number(value.intValue());
    return {};
}

}  // namespace

double VTSKLSupportInfoTextFormat::maxWidthFromStrings(const QStringList& labels, const QFont& font) const {
    double widest = 0;
    for (const QString& label : labels) widest = std::max(widest, labelWidth(label, font));
    // With tabs of 80, a widest label of 100 gives 100 + (80 - 20) = 160, and one of exactly 160
    // gives 240, so a gap remains after each label.
    return widest + (tabWidth - (int(widest) % tabWidth));
}

QString VTSKLSupportInfoTextFormat::getFormatForString(const QString& label, const QFont& font, double maxWidth) const {
    // With column 160 and tabs of 80, a label 50 wide gets 2 - 0 = 2 tabs and one 100 wide gets 2
    // - 1 = 1; both values start at 160.
    const int tabs = int(maxWidth / tabWidth - double(int(labelWidth(label, font)) / tabWidth));
    return " %1:" + QString(std::max(tabs, 0), '\t') + "%2\n";
}

VTSKLAttributedText VTSKLSupportInfoTextFormat::generateDescriptionForInfoDict(const fnd::PlistValue& info) const {
    const fnd::PlistValue* title = info.find("_TITLE_");
    VTSKLAttributedText out;
    const QString heading = title ? localized(title->stringValue()) : QString();
    out.text = heading + "\n\n";
    out.headingLength = int(heading.size());
    QStringList labels;
    for (const auto& [key, value] : info.dictValue())
        if (key != "_TITLE_") labels << localized(key);
    const double column = maxWidthFromStrings(labels, sysSmallFont);
    for (const auto& [key, value] : info.dictValue()) {
        if (key == "_TITLE_") continue;
        const QString label = localized(key);
        // The two-argument arg replaces both markers in one pass, so a "%2" inside a label stays
        // as it is.
        out.text +=
            getFormatForString(label, sysSmallFont, column).arg(label, localized(cellText(value).toStdString()));
    }
    return out;
}

double VTSKLSupportInfoTextFormat::getMaxWidthForColumn(const std::string& column,
                                                        const fnd::PlistValue& records) const {
    const QFontMetricsF metrics(sysSmallBoldFont);
    double widest = 0;
    for (const fnd::PlistValue& record : records.arrayValue())
        if (const fnd::PlistValue* cell = record.find(column))
            widest = std::max(widest, metrics.horizontalAdvance(cellText(*cell)));
    widest = std::max(widest, std::trunc(metrics.horizontalAdvance(localized(column))));
    return widest + 20;
}
