/*
 * Derives a numeric language code and a printed language list from environment variables. Both
 * results go through one lookup, variable(), which reads an injected map if there is one and the
 * process environment otherwise. setEnvironment therefore changes later answers until reset drops
 * the map.
 */
#include "LocaleSource.h"

#include <QStringList>
#include <optional>

namespace LocaleSource {

namespace {

// An empty optional means the process environment is read; an injected map without entries still
// hides it completely.
std::optional<QHash<QString, QString>>& injected() {
    static std::optional<QHash<QString, QString>> variables;
    return variables;
}

QString variable(const char* name) {
    if (injected()) return injected()->value(QString::fromLatin1(name));
    return qEnvironmentVariable(name);
}

QString systemLocale() {
    // The order is the precedence: LC_ALL beats LC_MESSAGES, which beats LANG, and an empty
    // variable counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = variable(name);
        if (!value.isEmpty()) return value;
    }
    return QString();
}

// "pt_BR.UTF-8" -> "pt"
QString languageOf(const QString& locale) {
    QString language = locale;
    for (QChar stop : {QLatin1Char('_'), QLatin1Char('-'), QLatin1Char('.'), QLatin1Char('@')}) {
        const auto at = language.indexOf(stop);
        if (at >= 0) language.truncate(at);
    }
    return language.toLower();
}

}  // namespace

int32_t scriptLanguageCode() {
    static const QHash<QString, int32_t> codes = {
        {QStringLiteral("en"), 0}, {QStringLiteral("c"), 0},  {QStringLiteral("posix"), 0}, {QStringLiteral("fr"), 1},
        {QStringLiteral("de"), 2}, {QStringLiteral("it"), 3}, {QStringLiteral("nl"), 4},    {QStringLiteral("sv"), 5},
        {QStringLiteral("es"), 6}, {QStringLiteral("da"), 7}, {QStringLiteral("pt"), 8},    {QStringLiteral("nb"), 9},
        {QStringLiteral("no"), 9}};
    // With no locale set the language is empty, which is not in the table, so the result is 32767;
    // "C.UTF-8" is cut to "c" and gives 0.
    return codes.value(languageOf(systemLocale()), 32767);
}

QString preferredLanguagesText() {
    QString list = variable("LANGUAGE");
    if (list.isEmpty()) list = systemLocale();
    QStringList quoted;
    // "de:en" gives two quoted lines joined by a comma; with nothing set the parentheses enclose
    // an empty line.
    for (const QString& entry : list.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        quoted.append(QStringLiteral("    \"") + entry + QStringLiteral("\""));
    return QStringLiteral("(\n") + quoted.join(QStringLiteral(",\n")) + QStringLiteral("\n)\n");
}

void setEnvironment(const QHash<QString, QString>& variables) { injected() = variables; }

void reset() { injected().reset(); }

}  // namespace LocaleSource
