#pragma once
// Shortens texts for display.
#include <QFont>
#include <QRectF>
#include <QString>

class VTStringHelper {
  public:
    // The text without its first blank-separated word; a text without a blank as it is.
    static QString cutFirstWordFromString(const QString& text);
    // The text, or its longest start + "..." that fits the rectangle in that font.
    static QString cutStringForRectUsingFont(const QString& text, const QRectF& rect, const QFont& font);
};
