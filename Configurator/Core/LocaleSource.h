#pragma once
// Where the configurator learns the system's language on this platform: the system
// script's language code comes from the system locale (LC_ALL, LC_MESSAGES, LANG), in
// the classic numbering of language codes; the user's ordered preferred languages come
// from LANGUAGE, else that locale, printed as a parenthesised list.
#include <QHash>
#include <QString>
#include <cstdint>

namespace LocaleSource {

// Language code of the system script: 0 English, 1 French, 2 German, 3 Italian,
// 4 Dutch, 5 Swedish, 6 Spanish, 7 Danish, 8 Portuguese, 9 Norwegian; 32767 unknown.
int32_t scriptLanguageCode();
// The preferred languages as a parenthesised, comma-separated list of quoted names.
QString preferredLanguagesText();

// Reads the variables from this map instead of the process environment (for tests).
void setEnvironment(const QHash<QString, QString>& variables);
void reset();

}  // namespace LocaleSource
