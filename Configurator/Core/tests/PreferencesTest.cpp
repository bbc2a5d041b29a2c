/*
 * Covers the settings store: splitting lines into names and values, reading a file into items,
 * writing it back, enciphered files and failed writes. A store is built from a file name and a
 * folder; readIn or read fills data, lookups and changes work on those items, and write puts them
 * on disk. Text on disk is Mac OS Roman, and written lines end in a single line feed whatever they
 * ended in before. For an enciphered store the tests set bcrypt and strKey before the first read
 * or write.
 */
#include "CoreFixture.h"
#include "Preferences.h"
#include "RC4.h"

#include <sys/resource.h>
#include <csignal>

namespace {

class PreferencesTest : public CoreFixture {
  protected:
    QString file(const char* name = "Test.ini") const {
        return specific() + QStringLiteral("/") + QString::fromLatin1(name);
    }
    Preferences store(const char* name = "Test.ini") const {
        return Preferences(QString::fromLatin1(name), GlobalsAndUtils::Ordner_Specific);
    }
};

TEST_F(PreferencesTest, LineCases) {
    struct Case {
        const char* line;
        const char* name;
        const char* value;
        const char* written;
    } cases[] = {
        {"Port=COM=1", "Port", "COM=1", "Port=COM=1"},
        {"=x", "", "x", "=x"},
        {"Key=", "Key", "", "Key="},
        {" Spaced = yes ", " Spaced ", " yes ", " Spaced = yes "},
        // Lines without "=" keep their text, so a section header survives a rewrite.
        {"[HSCSD]", "", "", "[HSCSD]"},
        {"", "", "", ""},
        {"=", "", "", "="},
    };
    for (const auto& c : cases) {
        // Only the first "=" separates, so "Port=COM=1" gives the name Port and the value "COM=1".
        // Nothing is trimmed: spaces around the sign stay part of the name and the value.
        PreferenceItem item{QString::fromLatin1(c.line)};
        EXPECT_EQ(item.Variablename, QString::fromLatin1(c.name)) << c.line;
        EXPECT_EQ(item.Value, QString::fromLatin1(c.value)) << c.line;
        EXPECT_EQ(item.toString(), QString::fromLatin1(c.written)) << c.line;
    }
}

TEST_F(PreferencesTest, ReadWriteKeepsLinesAndLineEndsAreEquivalent) {
    const QByteArray forms[] = {"[HSCSD]\nAutopin=1\nA=1\nA=2", "[HSCSD]\r\nAutopin=1\r\nA=1\r\nA=2\r\n",
                                "[HSCSD]\rAutopin=1\rA=1\rA=2\r"};
    for (const QByteArray& bytes : forms) {
        writeFile(file(), bytes);
        Preferences p = store();
        ASSERT_TRUE(p.readIn());
        // A line end at the close of the file adds no empty item, so all three forms give four.
        ASSERT_EQ(p.data.size(), 4) << bytes.constData();
        EXPECT_EQ(p.getValue(QStringLiteral("autopin")), QStringLiteral("1"));
        EXPECT_EQ(p.getValue(QStringLiteral("A")), QStringLiteral("1"));
        // Names match regardless of case, and the first match wins. Changing "a" turns A=1 into
        // A=3, keeps the spelling from the file and leaves the duplicate A=2 alone.
        p.changeItem(QStringLiteral("a"), QStringLiteral("3"));
        p.write();
        EXPECT_EQ(readFile(file()), QByteArray("[HSCSD]\nAutopin=1\nA=3\nA=2\n"));
    }
}

TEST_F(PreferencesTest, AddChangeAndLookups) {
    Preferences p = store();
    // A missing file makes readIn return false, but the store stays usable: lookups give null or
    // an empty text, and items can be added.
    EXPECT_FALSE(p.readIn());
    EXPECT_EQ(p.getItem(QStringLiteral("x")), nullptr);
    EXPECT_EQ(p.getValue(QStringLiteral("x")), QString());
    p.changeItem(QStringLiteral("ManualRoaming"), QStringLiteral("false"));
    // changeItem appends an item when the name is new, whereas add appends even when it exists.
    // The lookup below still finds the first one, "false".
    p.add(QStringLiteral("ManualRoaming"), QStringLiteral("true"), true);
    ASSERT_EQ(p.data.size(), 2);
    EXPECT_EQ(p.getValue(QStringLiteral("MANUALROAMING")), QStringLiteral("false"));
    // getItem hands out the stored item itself, not a copy, so setting its Value changes what
    // write saves.
    p.getItem(QStringLiteral("manualroaming"))->Value = QStringLiteral("changed");
    p.write();
    EXPECT_EQ(readFile(file()), QByteArray("ManualRoaming=changed\nManualRoaming=true\n"));
    // read starts from the file: changes made since the last write are lost
    p.changeItem(QStringLiteral("Other"), QStringLiteral("1"));
    p.read();
    EXPECT_EQ(p.data.size(), 2);
}

TEST_F(PreferencesTest, EmptyFileAndMacRoman) {
    writeFile(file(), QByteArray());
    Preferences p = store();
    ASSERT_TRUE(p.readIn());
    // Unlike a missing file, an empty one counts as read and gives a single item with empty text.
    ASSERT_EQ(p.data.size(), 1);
    EXPECT_EQ(p.data[0]->toString(), QString());

    writeFile(file(), QByteArray("Name=Caf\x8E\n"));  // 0x8E is e acute in Mac OS Roman
    p.read();
    EXPECT_EQ(p.getValue(QStringLiteral("Name")), QStringLiteral("Caf\u00e9"));
    p.write();
    EXPECT_EQ(readFile(file()), QByteArray("Name=Caf\x8E\n"));
}

TEST_F(PreferencesTest, EncipheredRoundTripLeavesNoScratchFile) {
    // A leftover file of this name must neither leak into the result nor survive the write.
    writeFile(specific() + QStringLiteral("/memdisk"), QByteArray("stale plain text"));
    Preferences p = store("Secret.res");
    p.bcrypt = true;
    p.strKey = QByteArrayLiteral("lurk sopel TqzR 1387");
    p.add(QStringLiteral("Distri_Name"), QStringLiteral("Someone"), false);
    p.add(QStringLiteral("Distri_Link"), QStringLiteral("a=b"), false);
    p.write();
    const QByteArray onDisk = readFile(file("Secret.res"));
    const QByteArray plain("Distri_Name=Someone\nDistri_Link=a=b\n");
    // RC4 is a stream cipher: the enciphered file is exactly as long as the plain text, and the
    // same crypt call turns it back.
    EXPECT_EQ(onDisk.size(), plain.size());
    EXPECT_EQ(RC4(p.strKey).crypt(onDisk), plain);
    EXPECT_FALSE(QFile::exists(specific() + QStringLiteral("/memdisk")));

    Preferences back = store("Secret.res");
    back.bcrypt = true;
    back.strKey = p.strKey;
    ASSERT_TRUE(back.readIn());
    EXPECT_EQ(back.getValue(QStringLiteral("Distri_Link")), QStringLiteral("a=b"));
    EXPECT_EQ(back.data.size(), 2);

    Preferences wrongKey = store("Secret.res");
    wrongKey.bcrypt = true;
    wrongKey.strKey = QByteArrayLiteral("another key");
    // A true result from readIn does not prove that the key matched. With another key the bytes
    // decode to garbage, and the expected name is simply not found.
    ASSERT_TRUE(wrongKey.readIn());
    EXPECT_EQ(wrongKey.getValue(QStringLiteral("Distri_Name")), QString());
    EXPECT_FALSE(QFile::exists(specific() + QStringLiteral("/memdisk")));
}

TEST_F(PreferencesTest, WriteCreatesMissingFolder) {
    Preferences p(QStringLiteral("New.ini"), GlobalsAndUtils::Ordner_Specific + QStringLiteral("Sub:"));
    p.add(QStringLiteral("k"), QStringLiteral("v"), false);
    p.write();
    EXPECT_EQ(readFile(specific() + QStringLiteral("/Sub/New.ini")), QByteArray("k=v\n"));
}

TEST_F(PreferencesTest, FailedSaveKeepsPreviousFile) {
    writeFile(file(), QByteArray("Keep=1\n"));
    Preferences p = store();
    ASSERT_TRUE(p.readIn());
    p.changeItem(QStringLiteral("Big"), QString(4096, QLatin1Char('x')));
    // A file size limit makes the write fail for real, also when running as root.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the store can handle.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowering only the soft limit allows it to be raised again without privileges. The 4096
    // characters set above cannot fit into 1024 bytes.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    p.write();
    // Restored before the checks, so that later output to files is not cut off by the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(readFile(file()), QByteArray("Keep=1\n"));
    // Hidden files are listed too, so a partly written scratch file with a leading dot would also
    // be noticed.
    const QStringList left = QDir(specific()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("Test.ini")});
}

}  // namespace
