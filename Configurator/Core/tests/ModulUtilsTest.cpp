/*
 * Pins down the helpers in ModulUtils together with the global settings they fill: stream
 * decoding, character codes, classic paths, ordering and filtering of network entries, and the
 * system version. A network entry is an operator number, a semicolon and further text, and sorting
 * rewrites the caller's lists in place. The version and constants tests work on shared globals, so
 * they set or reset the values they check themselves.
 */
#include "../../tests/OsReleaseRoot.h"
#include "CoreFixture.h"
#include "ModulUtils.h"
#include "System.h"

namespace G = GlobalsAndUtils;

namespace {

using ModulUtilsTest = CoreFixture;

TEST_F(ModulUtilsTest, StreamReadersTakeBytesAsMacRoman) {
    const QString path = specific() + QStringLiteral("/utf8.txt");
    writeFile(path, QByteArray("Caf\xC3\xA9\r\nline two"));
    rb::TextInputStream stream = rb::FolderItem::FromPOSIX(path).OpenAsTextFile();
    // The two UTF-8 bytes C3 A9 are read as two Mac OS Roman characters, U+221A and U+00A9. The
    // first read also consumes the whole CR LF pair, so the rest begins directly with "line two".
    EXPECT_EQ(ModulUtils::readlineStreamSecure(stream), QStringLiteral("Caf\u221a\u00a9"));
    EXPECT_EQ(ModulUtils::readAllStreamSecure(stream), QStringLiteral("line two"));
}

TEST_F(ModulUtilsTest, CharAndPlaceholderAddress) {
    EXPECT_EQ(ModulUtils::Char(QStringLiteral("A"), 1), QStringLiteral("41"));
    EXPECT_EQ(ModulUtils::Char(QStringLiteral("\t"), 1), QStringLiteral("09"));
    // Positions count from 1. The code comes back as hex padded to at least two digits, so a tab
    // gives 09 while U+2022 keeps its four. A position past the end of the text gives 00.
    EXPECT_EQ(ModulUtils::Char(QStringLiteral("xA"), 2), QStringLiteral("41"));
    EXPECT_EQ(ModulUtils::Char(QStringLiteral("\u2022"), 1), QStringLiteral("2022"));
    EXPECT_EQ(ModulUtils::Char(QString(), 3), QStringLiteral("00"));
    EXPECT_EQ(ModulUtils::getMacAdress(), QStringLiteral("000000000000"));
    EXPECT_EQ(ModulUtils::getMacAdress(), ModulUtils::getMacAdress());
}

TEST_F(ModulUtilsTest, FolderItemOfClassicPath) {
    EXPECT_FALSE(ModulUtils::vtGetFolderItem(G::Ordner_Specific + QStringLiteral("absent.txt")).IsNil());
    EXPECT_FALSE(ModulUtils::vtGetFolderItem(G::Ordner_Specific + QStringLiteral("absent.txt")).Exists());
    // A missing file in a known folder is an item that does not exist, but a path with an unknown
    // first part gives a nil item. Callers have to tell the two apart.
    EXPECT_TRUE(ModulUtils::vtGetFolderItem(QStringLiteral("Nowhere:x")).IsNil());
}

QStringList list(std::initializer_list<const char*> items) {
    QStringList l;
    for (const char* i : items) l.append(QString::fromLatin1(i));
    return l;
}

// A preferred operator moves to the front of its own country block, the entries sharing its first
// three digits, not to the front of the list. In the first case 26201;c passes 26202;b but stays
// behind 23201;a. Numbers are compared exactly, so " 26201 " with spaces matches nothing.
TEST_F(ModulUtilsTest, SortNetworkArrayByList) {
    struct Case {
        QStringList networks;
        QStringList preferred;
        QStringList result;
    } cases[] = {
        {list({"23201;a", "26202;b", "26201;c", "26203;d", ""}), list({"26203", "26201"}),
         list({"23201;a", "26201;c", "26202;b", "26203;d", ""})},
        // a preferred operator that matches no entry moves nothing
        {list({"26202;b", "26201;c", "26203;d", ""}), list({"26209"}), list({"26202;b", "26201;c", "26203;d", ""})},
        {list({"26202;b", "26201;c", ""}), list({"", "26201"}), list({"26201;c", "26202;b", ""})},
        {list({"26202;b", "26201;c", ""}), list({" 26201 "}), list({"26202;b", "26201;c", ""})},
        {list({"26202;b", "26201;c", "26201;e", "26203;d", ""}), list({"26201"}),
         list({"26201;c", "26201;e", "26202;b", "26203;d", ""})},
        // a second preferred operator of the same country keeps its place
        {list({"26202;b", "26201;c", "26203;d", ""}), list({"26203", "26201"}),
         list({"26201;c", "26202;b", "26203;d", ""})},
        {list({"23201;a", "26201;c", ""}), list({"99901"}), list({"23201;a", "26201;c", ""})},
        {list({"26201;c"}), list({"26201"}), list({""})},
        {list({"", ""}), list({"26201"}), list({"", ""})},
        {QStringList(), list({"26201"}), QStringList()},
    };
    for (auto& c : cases) {
        const QString before = c.networks.join(QLatin1Char('|'));
        ModulUtils::sortNetworkArrayByList(c.networks, c.preferred);
        EXPECT_EQ(c.networks, c.result) << before.toStdString();
        // The preferred list is sorted in place as well, so the caller's order is lost. {26203,
        // 26201} becomes {26201, 26203}, which is why 26201 leads its country block in the first
        // case.
        QStringList sorted = c.preferred;
        sorted.sort();
        EXPECT_EQ(c.preferred, sorted);
    }
    // Out of country order the output grows instead of overflowing.
    QStringList unordered = list({"26201;c", "23201;a", "26201;e", ""});
    QStringList preferred = list({"26201"});
    ModulUtils::sortNetworkArrayByList(unordered, preferred);
    EXPECT_GE(unordered.size(), 4);
}

TEST_F(ModulUtilsTest, GetAllNetworksFromArrayByID) {
    const QStringList networks = list({"26201;a", "26202;b", "26201;c"});
    // The stale entry shows that a call replaces the list instead of appending to it. A search
    // without a match therefore leaves it empty.
    QStringList found = list({"old"});
    EXPECT_EQ(ModulUtils::getAllNetworksFromArrayByID(networks, QStringLiteral("26201"), found), 2);
    EXPECT_EQ(found, list({"26201;a", "26201;c"}));
    EXPECT_EQ(ModulUtils::getAllNetworksFromArrayByID(networks, QStringLiteral("99999"), found), 0);
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(ModulUtilsTest, SystemVersion) {
    const configuratortest::OsReleaseRoot root;
    struct Case {
        qint32 value;
        bool macOSX;
        const char* version;
        const char* longVersion;
    } cases[] = {
        {0x1049, true, "7", "Testix GNU/Linux 7 (quokka)"},
        {0x0A00, true, "7", "Testix GNU/Linux 7 (quokka)"},
        {0x0922, false, "7", "Testix GNU/Linux 7 (quokka)"},
        {0x0850, false, "7", "Testix GNU/Linux 7 (quokka)"},
        {0x084F, false, "", "unchanged"},
    };
    for (const auto& c : cases) {
        // The numeric answer decides the flag and whether a version is looked up at all; the
        // version texts are the same for each value from 0x0850 up. At 0x084F the short version is
        // cleared while the long one is left alone, which shows only because it is preset here for
        // each case.
        G::MacOSversion_long = QStringLiteral("unchanged");
        rb::System::SetGestaltAnswer(QStringLiteral("sysv"), c.value);
        G::Check_MacOSversion();
        EXPECT_EQ(G::MacOSX, c.macOSX) << c.value;
        EXPECT_EQ(G::MacOSversion, QString::fromLatin1(c.version)) << c.value;
        EXPECT_EQ(G::MacOSversion_long, QString::fromLatin1(c.longVersion)) << c.value;
    }
    rb::System::Reset();
}

TEST_F(ModulUtilsTest, ConstantsAreEmptyUntilTheStartSettings) {
    // Drops whatever the fixture has set, so the checks see the state before any start settings:
    // the constants are empty, but the arrays already have their full size.
    G::reset();
    for (const QString* constant : {&G::CR, &G::LF, &G::AOK, &G::SK, &G::KL, &G::KR, &G::QM, &G::GMI, &G::GSN})
        EXPECT_TRUE(constant->isEmpty());
    EXPECT_EQ(G::Port.size(), 16);
    EXPECT_EQ(G::Param_Array.size(), 18);
    EXPECT_EQ(G::Param_Select.size(), 18);
    EXPECT_EQ(G::Param_Select_Shadow.size(), 18);
    EXPECT_TRUE(G::Username.isEmpty() && G::Password.isEmpty() && G::DialNr.isEmpty() && G::OTRGRM.isEmpty());
    EXPECT_EQ(G::GQMIN, nullptr);
}

}  // namespace
