// Every key the main application looks up in its texts has a text in every language the built
// bundle ships: the keys are read from the program's sources, where they stand as literals in
// the calls and tables that reach the lookup.
#include "PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QRegularExpression kLiteral(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));

QString unescaped(QString literal) { return literal.replace(QStringLiteral("\\n"), QStringLiteral("\n")); }

QStringList literalsIn(const QString& code) {
    QStringList found;
    for (const QRegularExpressionMatch& m : kLiteral.globalMatch(code)) found << unescaped(m.captured(1));
    return found;
}

// The text from `open` (just after an opening bracket) to its closing bracket.
QString bracketed(const QString& code, qsizetype open) {
    int depth = 1;
    bool quoted = false;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(' || c == '{') {
            ++depth;
        } else if ((c == ')' || c == '}') && --depth == 0) {
            return code.mid(open, i - open);
        }
    }
    return {};
}

QString withoutComments(QString code) {
    static const QRegularExpression comment(QStringLiteral(R"re(//[^\n]*)re"));
    return code.remove(comment);
}

// The literals that reach the lookup in one source file. `pick` is the literal of the call's
// arguments that is the key (-1: all of them).
void collect(const QString& code, const QString& pattern, int pick, QSet<QString>& keys) {
    const QRegularExpression call(pattern);
    for (const QRegularExpressionMatch& m : call.globalMatch(code)) {
        const QStringList literals = literalsIn(bracketed(code, m.capturedEnd()));
        if (pick < 0)
            for (const QString& literal : literals) keys.insert(literal);
        else if (pick < literals.size())
            keys.insert(literals[pick]);
    }
}

QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QSet<QString> keysOfTheProgram() {
    QSet<QString> keys;
    const QString root = QStringLiteral(SKL_SOURCE_DIR) + QStringLiteral("/UserInterfaceLayer/Skerrylink");
    QDirIterator sources(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        const QString path = sources.next();
        if (path.contains(QStringLiteral("/tests/"))) continue;
        const QString code = withoutComments(read(path));
        // The lookup itself and the calls that pass their text on to it.
        collect(code, QStringLiteral(R"re(\b(?:localized|setStatus)\()re"), -1, keys);
        if (code.contains(QStringLiteral("QString text(const char* key)")))
            collect(code, QStringLiteral(R"re(\btext\()re"), -1, keys);
        collect(code, QStringLiteral(R"re(\b(?:addItem|unit)\()re"), 0, keys);
        collect(code, QStringLiteral(R"re(\bbutton<\w+>\()re"), 1, keys);
        // Keys chosen before the lookup, and the tables of texts.
        static const QRegularExpression chosen(QStringLiteral(R"re(\b(?:title|tip) = ([^;(]*);)re"));
        for (const QRegularExpressionMatch& m : chosen.globalMatch(code))
            for (const QString& literal : literalsIn(m.captured(1))) keys.insert(literal);
        collect(code, QStringLiteral(R"re(const Kind kKinds\[\] = \{)re"), -1, keys);
        collect(code, QStringLiteral(R"re(const char\* pppStatusText\(unsigned status\) \{)re"), -1, keys);
        static const QRegularExpression toolbarRows(QStringLiteral(R"re(\{("[^"]*"),\s*("[^"]*"),\s*("[^"]*"),)re"));
        if (code.contains(QStringLiteral("kToolbarItems[]")))
            for (const QRegularExpressionMatch& m : toolbarRows.globalMatch(code))
                keys << unescaped(m.captured(2).mid(1).chopped(1)) << unescaped(m.captured(3).mid(1).chopped(1));
    }
    // The signal plug-in shows the protocol in the main application's words.
    const QString signal =
        withoutComments(read(QStringLiteral(SKL_SOURCE_DIR) +
                             QStringLiteral("/UserInterfaceLayer/Plugins/SignalInfo/VTSKLSignalInfoPlugin.cpp")));
    collect(signal, QStringLiteral(R"re(QString protocolKey\(const fnd::PlistValue& info\) \{)re"), -1, keys);
    keys.remove(QStringLiteral("BeareType"));
    keys.remove(QStringLiteral("Ost2GCellType"));
    keys.remove(QStringLiteral("OstHSDPAProgr"));
    return keys;
}

TEST(SkerrylinkTextsTest, EveryKeyTheProgramLooksUpHasItsTextInEveryShippedLanguage) {
    const QSet<QString> keys = keysOfTheProgram();
    // The reading of the sources finds the keys of each kind of lookup.
    for (const char* known :
         {"Disconnect_Before_Close_Main_Win_Info", "Support Page", "Ready", "skerrylink Help",
          "Disconnect when idle for", "minutes", "Host_Reachable", "Stop Connecting", "Show update preferences",
          "Waiting for redial...", "SIM not allowed. Please change the SIM Card", "3G"})
        EXPECT_TRUE(keys.contains(QLatin1String(known))) << known;

    const QDir resources(QStringLiteral(SKL_APP_RESOURCES));
    const QStringList languages = resources.entryList({QStringLiteral("*.lproj")}, QDir::Dirs);
    ASSERT_TRUE(languages.contains(QStringLiteral("en.lproj"))) << languages.join(' ').toStdString();
    for (const QString& language : languages) {
        const std::string path = resources.filePath(language + QStringLiteral("/Localizable.plist")).toStdString();
        std::string error;
        const std::optional<fnd::PlistValue> table = fnd::PlistValue::readFile(path, &error);
        ASSERT_TRUE(table && table->isDictionary()) << path << ": " << error;
        QStringList missing;
        for (const QString& key : keys) {
            const fnd::PlistValue* text = table->find(key.toStdString());
            if (!text || !text->isString() || text->stringValue().empty()) missing << key;
        }
        missing.sort();
        EXPECT_TRUE(missing.isEmpty()) << language.toStdString() << " has no text for:\n"
                                       << missing.join('\n').toStdString();
    }
}

}  // namespace
