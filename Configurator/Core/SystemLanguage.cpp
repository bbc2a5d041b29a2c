// GlobalsAndUtils::get_SystemLanguageOsX: the system's language reduced to one of the
// configurator's languages.
#include "App.h"
#include "GlobalsAndUtils.h"
#include "LocaleSource.h"
#include "Text.h"
#include "klResourceManager.h"

namespace GlobalsAndUtils {

namespace {
// False until the resource manager exists.
bool load(const QString& language) { return App::mResourceManager && App::mResourceManager->Load(language); }
}  // namespace

// loaded is read as well as written: with a code outside the table it keeps the caller's value,
// and English is loaded only while it is false. Sprache gets the same index that is returned.
int32_t get_SystemLanguageOsX(bool& loaded) {
    struct Choice {
        int32_t code;
        const char* language;
        int32_t index;
    };
    // Dutch systems get the English texts.
    static const Choice table[] = {{0, "English", 2}, {1, "French", 4},  {2, "German", 1},
                                   {3, "Italian", 5}, {4, "English", 2}, {6, "Spanish", 3}};
    const int32_t code = LocaleSource::scriptLanguageCode();
    QString language;
    int32_t index = 2;
    for (const Choice& c : table) {
        if (c.code != code) continue;
        language = QString::fromLatin1(c.language);
        index = c.index;
    }
    // Code 0 means English in the table, so Portuguese is told apart by the preferred-languages
    // text and replaces index 2 with 7.
    if (code == 0 && get_SystemLanguageOsX_destiller(0) == 7) {
        language = QStringLiteral("Portuguese");
        index = 7;
    }
    Sprache = index;
    if (!language.isEmpty()) loaded = load(language);
    if (!loaded) loaded = load(QStringLiteral("English"));
    return index;
}

// Only the first preferred language counts: ("pt-BR", "en") is stripped to pt-BR,en, its first
// field contains pt and the result is 7. Otherwise the code comes back unchanged.
int32_t get_SystemLanguageOsX_destiller(int32_t code) {
    QString text = LocaleSource::preferredLanguagesText();
    for (const QString& drop : {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("\""), QStringLiteral("\f"),
                                QStringLiteral("\r"), QStringLiteral(" ")})
        text.remove(drop);
    return rb::InStr(rb::NthField(text, QStringLiteral(","), 1), QStringLiteral("pt")) > 0 ? 7 : code;
}

}  // namespace GlobalsAndUtils
