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

}  // namespace GlobalsAndUtils
