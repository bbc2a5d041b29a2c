// GlobalsAndUtils::texte: the front end of the localised texts.
#include "App.h"
#include "GlobalsAndUtils.h"
#include "ModulUtils.h"
#include "Text.h"
#include "klResourceManager.h"

namespace GlobalsAndUtils {

QString texte(int32_t index) {
    if (!App::mResourceManager) {
        ModulUtils::debugmsg(QStringLiteral("Exception in texte"));
        return QString();
    }
    QString text = App::mResourceManager->texte(index);
    text = rb::ReplaceAll(text, QStringLiteral("<br>"), QStringLiteral("\r"));
    return rb::ReplaceAll(text, QStringLiteral("<Modem_Name>"), Modem_Name);
}

QString texteWithCode(int32_t index, const QString& code) {
    const QString text = texte(index);
    if (!code.trimmed().isEmpty()) return text + code;
    // The label is the last sentence: cut it after the full stop before it, or turn a
    // lone label's colon into the sentence's end.
    const QString body = text.trimmed();
    const int stop = body.lastIndexOf(QStringLiteral(". "));
    if (stop >= 0) return body.left(stop + 1);
    return body.endsWith(QLatin1Char(':')) ? body.chopped(1) + QLatin1Char('.') : body;
}

}  // namespace GlobalsAndUtils
