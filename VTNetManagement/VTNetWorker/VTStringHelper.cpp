/*
 * Shortens a text either by dropping its first word or by cutting its end until the rest with
 * "..." fits a rectangle.
 */
#include "VTStringHelper.h"

#include <QFontMetricsF>
#include <QStringList>

QString VTStringHelper::cutFirstWordFromString(const QString& text) {
    // Empty parts are kept, so a leading blank counts as an empty first word: " a b" becomes "a
    // b".
    QStringList words = text.split(QLatin1Char(' '));
    if (words.size() < 2) return text;
    words.removeFirst();
    return words.join(QLatin1Char(' '));
}

QString VTStringHelper::cutStringForRectUsingFont(const QString& text, const QRectF& rect, const QFont& font) {
    const QFontMetricsF metrics(font);
    const auto fits = [&](const QString& candidate) {
        const QSizeF size = metrics.size(Qt::TextSingleLine, candidate);
        // The height has to fit as well as the width.
        return rect.contains(QRectF(rect.topLeft(), size));
    };
    if (fits(text)) return text;
    const int length = int(text.size());
    const qreal width = metrics.size(Qt::TextSingleLine, text).width();
    // First guess by proportion: 20 characters 100 wide in a rectangle 50 wide start at 10. From
    // there the loop lengthens while the cut text fits, or else shortens until it does.
    int i = width > 0 ? int(rect.width() / width * length) : 0;
    int best = -1;
    bool growing = true;
    bool stopped = false;
    while (0 < i && i < length) {
        if (fits(text.left(i) + QStringLiteral("..."))) {
            if (growing) {
                best = i++;
                continue;
            }
            if (best == -1) best = i;
            stopped = true;
            break;
        }
        // Reached after growing: the length before this one was the longest that fitted and is
        // already in `best`.
        if (best > 0) {
            stopped = true;
            break;
        }
        --i;
        growing = false;
    }
    if (!stopped || best < 0) return text;
    return text.left(best).trimmed() + QStringLiteral("...");
}
