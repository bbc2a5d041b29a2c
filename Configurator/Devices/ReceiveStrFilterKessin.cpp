/*
 * Cuts at most one message-waiting code and one network-indicator code out of a received text and
 * keeps everything around them.
 */
#include "ReceiveStrFilterKessin.h"

#include <QRegularExpression>

namespace {

QString removeFirst(QString text, const QRegularExpression& pattern) {
    const auto m = pattern.match(text);
    if (m.hasMatch()) text.remove(m.capturedStart(), m.capturedLength());
    return text;
}

}  // namespace

QString ReceiveStrFilterKessin::filterGarbage(const QString& text) const {
    static const QRegularExpression messageWaiting(QStringLiteral("\\*EMWI: [0-9],[0-9]"),
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression networkIndicator(QStringLiteral("\\+PACSP[0-9]"),
                                                     QRegularExpression::CaseInsensitiveOption);
    // Line ends beside a removed code stay: "\r\n+PACSP0\r\nOK" becomes "\r\n\r\nOK".
    return removeFirst(removeFirst(text, messageWaiting), networkIndicator);
}
