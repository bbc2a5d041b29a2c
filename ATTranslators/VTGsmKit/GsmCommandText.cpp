/*
 * Turns the init text of a profile into AT commands, and tests PINs. commandsOf() puts the cleaned
 * replacements in first, then resolves escapes, and only then splits and checks, so inserted text
 * meets the same checks as the rest. One bad command rejects the whole list.
 */
#include "GsmCommandText.h"

#include <QRegularExpression>
#include <QtDebug>

namespace gsmkit {

namespace {

const QString kSeparator = QStringLiteral("[SKL]");

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return false;
}

// The APN of every +CGDCONT=<cid>,"<type>","<apn>" in the command.
bool apnsAllowed(const QString& command) {
    static const QRegularExpression context(QStringLiteral("\\+CGDCONT=[^,]*,\"[^\"]*\",\"([^\"]*)\""),
                                            QRegularExpression::CaseInsensitiveOption);
    // An empty APN passes, as the pattern allows zero characters.
    static const QRegularExpression apn(QStringLiteral("^[A-Za-z0-9.-]*$"));
    for (auto it = context.globalMatch(command); it.hasNext();)
        if (!apn.match(it.next().captured(1)).hasMatch()) return false;
    return true;
}

}  // namespace

QString cleanedScriptLine(const QString& line) {
    QString text = line;
    text.remove(QStringLiteral("write \""));
    // Plain quotes go before \34 is resolved, or the wanted quotes would vanish too: write
    // "AT+X=\34a\34\13" becomes AT+X="a" and a carriage return.
    text.remove(QLatin1Char('"'));
    text.replace(QStringLiteral("\\34"), QStringLiteral("\""));
    text.replace(QStringLiteral("\\13"), QStringLiteral("\r"));
    return text;
}

std::optional<QStringList> commandsOf(const QString& initText, const std::map<QString, QString>* replacements) {
    QString text = initText;
    if (replacements)
        for (const auto& [placeholder, command] : *replacements) text.replace(placeholder, cleanedScriptLine(command));
    text.replace(QStringLiteral("\\34"), QStringLiteral("\""));
    text.replace(QStringLiteral("\\13"), QStringLiteral("\r"));
    QStringList commands;
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]+"));
    for (const QString& part : text.split(kSeparator)) {
        for (QString command : part.split(lineEnd)) {
            command = command.trimmed();
            // AT&F\13[SKL]ATE0\13 gives AT&F and ATE0; the empty rest after each \13 is skipped
            // here.
            if (command.isEmpty()) continue;
            // The split used up the line ends, so this catches other control characters, such as a
            // tab inside the command.
            if (hasControlCharacter(command) || !apnsAllowed(command)) {
                qWarning("VTGsmKit: an init command holds characters that may not reach the modem");
                return std::nullopt;
            }
            commands << command + QLatin1Char('\r');
        }
    }
    return commands;
}

bool isPin(const QString& pin) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4,8}$"));
    return digits.match(pin).hasMatch();
}

}  // namespace gsmkit
