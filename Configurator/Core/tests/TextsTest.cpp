/*
 * Tests how numbered interface texts are loaded from the Tessaline.res files of the language
 * folders and looked up. A test writes such files with language, puts a klResourceManager into App
 * with start, and asks G::texte or G::texteWithCode for a number. The ScriptedResponder collects
 * the messages that would be shown, which tells a quiet fallback from a reported one. The last
 * test stands outside the fixture, reads the shipped texts and resets App and G itself.
 */
#include "../../tests/OsReleaseRoot.h"
#include "CoreFixture.h"
#include "LoadXtensions.h"
#include "ScriptedResponder.h"
#include "klResourceManager.h"

#include <QRegularExpression>

namespace G = GlobalsAndUtils;

namespace {

class TextsTest : public CoreFixture {
  protected:
    void language(const char* folder, const QByteArray& lines) {
        writeFile(resources() + QStringLiteral("/") + QString::fromLatin1(folder) + QStringLiteral("/Tessaline.res"),
                  lines);
    }
    // The manager reads the English texts while it is constructed, so the files have to be written
    // before this call.
    void start() { App::mResourceManager = std::make_shared<klResourceManager>(); }
    rb::ScriptedResponder responder;
};

TEST_F(TextsTest, LookupCases) {
    // Entries are separated by carriage returns. A text ends at a second equals sign, so 13 gives
    // "a", and of two entries for 18 the later one wins. A blank beside the number, as with 16 and
    // 17, makes the entry unfindable, while 15 without an equals sign is found as empty. <br>
    // turns into a carriage return in either case of letters, but <p> stays. Byte 0x8E is read as
    // Mac Roman and gives the accented e.
    language("English.lproj",
             "12=Connect\r13=a=b\r14=\r15\r16 =x\r 17=y\r18=first\r18=second\r19=Line one<br>line two<BR>end\r"
             "20=Para<p>two\r21=Device <modem_name>!\r22=Caf\x8E");
    start();
    G::Modem_Name = QStringLiteral("E220");
    struct Case {
        int index;
        const char* text;
    } cases[] = {
        // clang-format off
        {12, "Connect"}, {13, "a"}, {14, ""}, {15, ""},
        {16, "Error: No resource found for index: <16>"}, {17, "Error: No resource found for index: <17>"},
        {18, "second"}, {19, "Line one\rline two\rend"}, {20, "Para<p>two"}, {21, "Device E220!"},
        {-1, "Error: No resource found for index: <-1>"}, {999, "Error: No resource found for index: <999>"},
        // clang-format on
        {22, "Caf\u00e9"},
    };
    for (const auto& c : cases) EXPECT_EQ(G::texte(c.index), QString::fromUtf8(c.text)) << c.index;
    // Unknown numbers are reported in the returned text alone, never by a message.
    EXPECT_TRUE(responder.Messages().isEmpty());
}

TEST_F(TextsTest, MessagesWithAnErrorCodeDropTheLabelWithoutOne) {
    language("English.lproj",
             "34=The device could not be identified. Error code: \r58=An error occurred: \r"
             "65=Dr. Smith's modem failed. Error: \r70=No label here");
    start();
    // With an empty or blank code the text is cut back to its last full sentence, so 34 loses
    // "Error code:". Text 58 has no sentence before its label and just trades the colon for a full
    // stop. Text 65 shows that the stop in "Dr." is not taken for the end of a sentence, and 70,
    // having no label, stays whole.
    struct Case {
        int index;
        const char* code;
        const char* text;
    } cases[] = {
        {34, "1,-2", "The device could not be identified. Error code: 1,-2"},
        {34, "", "The device could not be identified."},
        {34, "  ", "The device could not be identified."},
        {58, "", "An error occurred."},
        {65, "", "Dr. Smith's modem failed."},
        {70, "", "No label here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(G::texteWithCode(c.index, QString::fromLatin1(c.code)), QString::fromUtf8(c.text))
            << c.index << c.code;
}

TEST_F(TextsTest, PluginBusTakesPartOnceItExists) {
    language("English.lproj", "20=Para<p>two\r21=<Modem_Name>");
    start();
    G::Modem_Name = QStringLiteral("Phone");
    // Once this object exists, <p> becomes a carriage return too, which it does not in
    // LookupCases, and the modem name is also filled in for the spelling <Modem_Name>.
    App::Xtension = std::make_shared<LoadXtensions>();
    EXPECT_EQ(G::texte(20), QStringLiteral("Para\rtwo"));
    EXPECT_EQ(G::texte(21), QStringLiteral("Phone"));
}

TEST_F(TextsTest, TexteWithoutResourceManagerIsEmpty) { EXPECT_EQ(G::texte(1), QString()); }

TEST_F(TextsTest, LanguagesAndLoading) {
    language("English.lproj", "1=Hello");
    language("German.lproj", "1=Hallo");
    QDir(resources()).mkpath(QStringLiteral("Dutch.lproj"));
    QDir(resources()).mkpath(QStringLiteral("Foo.lproj.old"));
    writeFile(resources() + QStringLiteral("/Notes.txt"), "x");
    start();
    QStringList languages;
    App::mResourceManager->getAvailableLanguages(languages);
    // The listing goes by folder names cut at ".lproj", so Foo.lproj.old appears as Foo, and Dutch
    // appears although it has no text file. Notes.txt is left out.
    EXPECT_EQ(languages, (QStringList{QStringLiteral("Dutch"), QStringLiteral("English"), QStringLiteral("Foo"),
                                      QStringLiteral("German")}));
    EXPECT_TRUE(App::mResourceManager->Load(QStringLiteral("german")));
    EXPECT_EQ(G::texte(1), QStringLiteral("Hallo"));
    // A language that is not listed is refused without a message, unlike a listed one whose file
    // is missing.
    EXPECT_FALSE(App::mResourceManager->Load(QStringLiteral("Latin")));
    EXPECT_TRUE(responder.Messages().isEmpty());
    // A listed language without its file: the message, and the texts in use stay.
    EXPECT_FALSE(App::mResourceManager->Load(QStringLiteral("Dutch")));
    EXPECT_EQ(responder.Messages(), QStringList{QStringLiteral("ups ")});
    EXPECT_EQ(G::texte(1), QStringLiteral("Hallo"));
    EXPECT_TRUE(App::mResourceManager->Load(QStringLiteral("ENGLISH")));
    EXPECT_EQ(G::texte(1), QStringLiteral("Hello"));
}

TEST_F(TextsTest, MissingEnglish) {
    const configuratortest::OsReleaseRoot root;
    // The layouts are no folder at all, German alone, and an English folder whose file has the
    // wrong name. An entry ending in .res is the full file path; for the others Tessaline.res is
    // added.
    const char* const layouts[] = {nullptr, "German.lproj", "English.lproj/Other.res"};
    for (const char* layout : layouts) {
        // Each round starts from an empty folder, or German from the second would still be there
        // in the third.
        QDir(resources()).removeRecursively();
        QDir().mkpath(resources());
        if (layout)
            writeFile(
                resources() + QStringLiteral("/") + QString::fromLatin1(layout) +
                    (QString::fromLatin1(layout).endsWith(QStringLiteral(".res")) ? QString()
                                                                                  : QStringLiteral("/Tessaline.res")),
                "1=x");
        // The responder keeps its messages over the rounds, so one more than before is expected,
        // not a total of one.
        const auto before = responder.Messages().size();
        klResourceManager manager;
        EXPECT_FALSE(manager.isReady());
        ASSERT_EQ(responder.Messages().size(), before + 1);
        EXPECT_EQ(responder.Messages().last(),
                  QStringLiteral("Attention: Important system files of Tessaline for Testix GNU/Linux are missing - "
                                 "Please reinstall the software."));
        EXPECT_EQ(manager.texte(1), QStringLiteral("Error: No resource found for index: <1>"));
    }
}

TEST_F(TextsTest, SetLanguageByIndex) {
    language("English.lproj", "1=Hello");
    language("German.lproj", "1=Hallo");
    language("Portuguese.lproj", "1=Ola");
    start();
    // Indexes outside the table, here 0, 8 and -1, fall back to English. Index 4 still reports FR
    // although no French folder exists, and the text shown is the English one.
    struct Case {
        int index;
        const char* code;
        const char* text;
    } cases[] = {{1, "DE", "Hallo"}, {2, "EN", "Hello"},  {7, "PB", "Ola"},  {0, "EN", "Hello"},
                 {8, "EN", "Hello"}, {-1, "EN", "Hello"}, {4, "FR", "Hello"}};
    for (const auto& c : cases) {
        App::setlanguage(c.index);
        EXPECT_EQ(App::GETLANGAUGE(), QString::fromLatin1(c.code)) << c.index;
        EXPECT_EQ(G::texte(1), QString::fromLatin1(c.text)) << c.index;
    }
}

TEST_F(TextsTest, SystemLanguageTable) {
    language("English.lproj", "1=Hello");
    language("German.lproj", "1=Hallo");
    language("Spanish.lproj", "1=Hola");
    language("Italian.lproj", "1=Ciao");
    language("Portuguese.lproj", "1=Ola");
    language("Dutch.lproj", "1=Hallo NL");
    QDir(resources()).mkpath(QStringLiteral("French.lproj"));  // without its file
    start();
    // A Portuguese first preference wins over an English or C locale, but only in first place and
    // as a code: "en:pt" and "Portuguese" both leave English. Dutch has a file, yet its locale
    // gives index 2. French has a folder without a file, so index 4 is kept, one message appears
    // and the text is English.
    struct Case {
        const char* lang;      // system locale
        const char* language;  // preferred languages
        int index;
        const char* text;
        int messages;
    } cases[] = {
        {"en_US.UTF-8", "pt_BR:en", 7, "Ola", 0},
        {"en_GB.UTF-8", "pt-PT", 7, "Ola", 0},
        {"C", "pt", 7, "Ola", 0},
        {"en_US.UTF-8", "en:pt", 2, "Hello", 0},
        {"en_US.UTF-8", "Portuguese", 2, "Hello", 0},
        {"en_US.UTF-8", "", 2, "Hello", 0},
        {"de_DE.UTF-8", "", 1, "Hallo", 0},
        {"es_ES.UTF-8", "", 3, "Hola", 0},
        {"it_IT.UTF-8", "", 5, "Ciao", 0},
        {"nl_NL.UTF-8", "", 2, "Hello", 0},
        {"pt_BR.UTF-8", "pt_BR", 2, "Hello", 0},
        {"sv_SE.UTF-8", "", 2, "Hello", 0},
        {"fr_FR.UTF-8", "", 4, "Hello", 1},
        {"", "", 2, "Hello", 0},
    };
    for (const auto& c : cases) {
        LocaleSource::setEnvironment({{QStringLiteral("LANG"), QString::fromLatin1(c.lang)},
                                      {QStringLiteral("LANGUAGE"), QString::fromLatin1(c.language)}});
        // No case expects the Dutch text, so loading it first shows that every call really loads
        // its own language and none passes on the text left by the case before.
        App::mResourceManager->Load(QStringLiteral("Dutch"));
        const auto before = responder.Messages().size();
        bool loaded = false;
        EXPECT_EQ(G::get_SystemLanguageOsX(loaded), c.index) << c.lang << " " << c.language;
        EXPECT_EQ(G::Sprache, c.index);
        // The flag is true for French as well, where English had to step in.
        EXPECT_TRUE(loaded);
        EXPECT_EQ(G::texte(1), QString::fromLatin1(c.text)) << c.lang << " " << c.language;
        EXPECT_EQ(responder.Messages().size() - before, c.messages) << c.lang;
    }
}

}  // namespace

namespace {

TEST(ShippedTexts, EnglishAndGermanDefineTheSameNumbers) {
    G::Ordner_Resources = rb::ClassicPath::FromPOSIX(QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator"), true);
    rb::ScriptedResponder responder;
    App::mResourceManager = std::make_shared<klResourceManager>();
    ASSERT_TRUE(App::mResourceManager->isReady());
    // The numbers English defines are found by asking for each one and leaving out those that
    // answer with the error text.
    QList<int> numbers;
    for (int n = 0; n <= 1100; ++n)
        if (!G::texte(n).startsWith(QStringLiteral("Error: No resource found"))) numbers.append(n);
    EXPECT_GT(numbers.size(), 80);
    EXPECT_EQ(G::texte(1), QStringLiteral("Tessaline"));
    ASSERT_TRUE(App::mResourceManager->Load(QStringLiteral("German")));
    // Comparing the two answers fails both for a number German lacks and for one that only German
    // has.
    for (int n = 0; n <= 1100; ++n)
        EXPECT_EQ(numbers.contains(n), !G::texte(n).startsWith(QStringLiteral("Error: No resource found"))) << n;
    EXPECT_EQ(G::texte(9), QStringLiteral("Schlie\u00dfen"));
    EXPECT_TRUE(responder.Messages().isEmpty());

    // The texts name nothing of another system.
    static const QRegularExpression foreign(QStringLiteral("\\bMac|OS X|\\bFinder\\b|\\bDock\\b|\\bApple"));
    // The list gathered in English serves both languages, as the loop above has shown the numbers
    // to be equal. The pattern's word limits let "Docking" pass, while "Macintosh" is caught.
    for (const char* language : {"English", "German"}) {
        ASSERT_TRUE(App::mResourceManager->Load(QString::fromLatin1(language)));
        for (int n : numbers)
            EXPECT_FALSE(foreign.match(G::texte(n)).hasMatch())
                << language << " " << n << ": " << G::texte(n).toStdString();
    }
    // A plain TEST has no fixture to tear down, so the manager and the folder path set here are
    // put back by hand.
    App::reset();
    G::reset();
}

}  // namespace
