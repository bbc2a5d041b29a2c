#include "SecretMask.h"

#include <QRegularExpression>

namespace SecretMask {

QString maskPin(const QString& text) {
    static const QRegularExpression pin(QStringLiteral("(\\+CPIN\\s*=\\s*)(\"[^\"\\r\\n]*\"?|[^\\s;\"]+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(pin, QStringLiteral("\\1\"****\""));
    return out;
}

}  // namespace SecretMask
