#include "SecretMask.h"

#include <QRegularExpression>

namespace SecretMask {

namespace {

// Whether argument `index` (from 0) of the command is a secret.
bool isSecret(const QString& command, int index) {
    if (command == QLatin1String("CPIN")) return true;
    if (command == QLatin1String("CLCK")) return index == 2;
    if (command == QLatin1String("CPWD")) return index == 1 || index == 2;
    return index == 3;  // CGAUTH: cid, protocol, user, password
}

}  // namespace

QString maskSecrets(const QString& text) {
    static const QRegularExpression command(QStringLiteral("\\+(CPIN|CLCK|CPWD|CGAUTH)\\s*=\\s*"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (auto match = command.match(text); match.hasMatch(); match = command.match(text, from)) {
        out += text.mid(from, match.capturedEnd() - from);
        const QString name = match.captured(1).toUpper();
        // The arguments run to the command's end: a ";", a line end or the end of the text.
        qsizetype i = match.capturedEnd();
        int index = 0;
        QString argument;
        bool quoted = false;
        auto flush = [&] {
            const bool shown = argument.isEmpty() || argument == QLatin1String("?");  // a test command
            out += isSecret(name, index) && !shown ? QStringLiteral("\"****\"") : argument;
            argument.clear();
        };
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\r' || c == u'\n') break;
            if (c == u'"') quoted = !quoted;
            if (!quoted && c == u';') break;
            if (!quoted && c == u',') {
                flush();
                out += c;
                ++index;
                continue;
            }
            argument += c;
        }
        flush();
        from = i;
    }
    return out + text.mid(from);
}

}  // namespace SecretMask
