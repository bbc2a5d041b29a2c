// The modem-script text forms of the dial-up set-up.
#include "DialupNetworkScript.h"

#include "GlobalsAndUtils.h"

#include <QStringList>

namespace DialupNetwork {

namespace G = GlobalsAndUtils;

QString F_Match(int32_t label, const QString& matchText, int32_t matchIndex, int32_t jumpLabel,
                const QString& writeLine, int32_t readTimeout) {
    QStringList lines{QStringLiteral("@LABEL ") + QString::number(label)};
    if (label == 122) lines << QStringLiteral("pause 10");
    // matchText is filled in last, so a "%1" inside it is not taken for a place marker.
    lines << QStringLiteral("matchclr")
          << QStringLiteral("matchstr %1 %2 %3").arg(matchIndex).arg(jumpLabel).arg(matchText) << writeLine
          << QStringLiteral("matchread ") + QString::number(readTimeout);
    // With CR ending each line and a blank joining them, every line after the first begins with a
    // blank.
    for (QString& line : lines) line += G::CR;
    return lines.join(G::SP);
}

QString F_SPK(const QString& part) {
    const QString qq = G::QM + G::QM;
    // Plain empty quotes lose their marks but the comma stays: ,"" becomes a single comma.
    if (part.contains(qq, Qt::CaseInsensitive)) return QString(part).remove(G::QM);
    const int at = part.indexOf(G::SQM, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        // Two escaped quotes in a row are an empty value, so ,\34\34 is dropped whole, while
        // ,\34abc\34 passes unchanged.
        if (part.mid(at + G::SQM.size(), G::SQM.size()).compare(G::SQM, Qt::CaseInsensitive) == 0) return {};
        if (part.contains(QStringLiteral(",,"))) return QStringLiteral(",");
        return part;
    }
    if (part == QStringLiteral(",")) return {};
    return part;
}

QString F_SCP_ForSKL(const QString& text) {
    QString out;
    for (const QChar c : text) {
        // The command AT\Q3 with a CR at its end becomes AT\92Q3. SBS must have been filled by
        // Make_Shortcuts, or the backslash would vanish.
        if (c == QLatin1Char('\\'))
            out += G::SBS;
        else if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            out += c;
    }
    return out;
}

}  // namespace DialupNetwork
