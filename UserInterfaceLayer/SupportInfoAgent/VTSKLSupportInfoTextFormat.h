#pragma once
// The report's display text: an info dictionary as a bold heading and " label:" lines whose values
// start at one tab stop, and the widths of table columns, in the small system fonts.
#include <QFont>
#include <QString>
#include <QStringList>

#include "PropertyList.h"

// A text whose first headingLength characters are drawn bold.
struct VTSKLAttributedText {
    QString text;
    int headingLength = 0;
};

class VTSKLSupportInfoTextFormat {
  public:
    VTSKLSupportInfoTextFormat();

    // The text through the application's string table; an untranslated text shows as itself.
    static QString localized(const std::string& text);

    VTSKLAttributedText generateDescriptionForInfoDict(const fnd::PlistValue& info) const;
    // The next tab stop beyond the widest " label:", a whole tab further when it sits on one.
    double maxWidthFromStrings(const QStringList& labels, const QFont& font) const;
    // " %1:" with as many tabs as reach the column from the label, then "%2\n".
    QString getFormatForString(const QString& label, const QFont& font, double maxWidth) const;
    // The widest cell or header of the column in the bold font, plus 20.
    double getMaxWidthForColumn(const std::string& column, const fnd::PlistValue& records) const;

    const QFont& smallFont() const { return sysSmallFont; }
    const QFont& smallBoldFont() const { return sysSmallBoldFont; }
    int tabStopWidth() const { return tabWidth; }

  private:
    int tabWidth;
    QFont sysSmallFont;
    QFont sysSmallBoldFont;
};
