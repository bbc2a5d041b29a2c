/*
 * Tests the SQLite access class and the kind marker logic above it on throw-away files. The
 * fixture creates an empty schema in a temporary folder, a test fills it through fixture::Writer,
 * and open() then gives a separate connection for reading. A writer has to be gone before its rows
 * are read, because its destructor commits them. The marker and start-up tests go one level
 * higher, through DBCommunicator and GlobalDBProperties, whose shared cipher and communicator are
 * reset around each test.
 */
#include <gtest/gtest.h>
#include <QDir>

#include "App.h"
#include "Crypt.h"
#include "DBCommunicator.h"
#include "GlobalDBProperties.h"
#include "OperatorFixture.h"
#include "RealSQLDB.h"

namespace {

class OperatorDBAccess : public ::testing::Test {
  protected:
    void SetUp() override {
        // A cipher left over from an earlier test would hide the failure that
        // EncipheredFileNeedsTheCipher expects, so the shared state is cleared first.
        fixture::resetProgramState();
        path = QDir(dir.path()).filePath("sklDB.db");
        fixture::createSchema(path);
    }
    void TearDown() override { fixture::resetProgramState(); }

    // A file holding only the given kind markers.
    void markers(const QList<std::pair<int, QVariant>>& rows) {
        // The local writer commits on return, so a connection opened afterwards sees the rows.
        // With enciphered false the words are stored as given, and an empty QVariant becomes NULL.
        fixture::Writer w(path, false);
        for (const auto& [id, word] : rows) w.row("magic", {"magicWordID", "magicWord"}, {id, word}, {});
    }

    // Reads path at the time of the call, which lets KindMarker point it at a new file for each
    // row. The connection is already made on return, so a missing file shows up here as a
    // DBException.
    std::shared_ptr<RealSQLDB> open() {
        auto db = std::make_shared<RealSQLDB>(path, "test", "sk", "db");
        db->connect();
        return db;
    }

    QTemporaryDir dir;
    QString path;
};

}  // namespace

TEST_F(OperatorDBAccess, RowsKeepEveryColumnApart) {
    {
        // The inner block ends the writer's life and so commits the three rows before open()
        // connects.
        fixture::Writer w(path, false);
        const QStringList columns{"N21", "N22", "N23", "N2"};
        w.row("settings", columns, {12, QVariant(), "x", "a#b"}, {});
        w.row("settings", columns, {5, "", "", ""}, {});
        // A NULL N21 makes the whole concatenation in the list query below NULL. That row is
        // dropped there, which leaves 5 and 12 in numeric order; sorted as text, 12 would come
        // first.
        w.row("settings", columns, {QVariant(), "", "", ""}, {});
    }
    auto db = open();
    // The NULL in N22 comes back as an empty text and keeps its place, and the # inside N2 splits
    // nothing, so the row has exactly four cells.
    const auto rows = db->getLinesFromTable("SELECT N21, N22, N23, N2 FROM settings WHERE N21=?;", {12});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first(), QStringList({"12", "", "x", "a#b"}));
    EXPECT_TRUE(db->getLinesFromTable("SELECT N21 FROM settings WHERE N21=?;", {99}).isEmpty());
    // Empty first columns are skipped by the list form.
    EXPECT_EQ(db->selectQueryList("SELECT ifnull(N22, '') || N21 FROM settings ORDER BY N21"),
              QStringList({"5", "12"}));
    // An empty where value builds no condition.
    EXPECT_EQ(db->getValuesFromTable("settings", "N21", "N21", "").size(), 2);
    // With a value the condition applies and one row is left. The call above had no condition but
    // still gave 2 of the 3 rows, since the NULL N21 is left out.
    EXPECT_EQ(db->getValuesFromTable("settings", "N21", "N21", "5"), QStringList({"5"}));
    EXPECT_EQ(db->getRowFromTable("settings", "N21", "12").value(0), "12");
    EXPECT_TRUE(db->getRowFromTable("settings", "N21", "77").isEmpty());
    // Names outside the schema never reach a statement.
    EXPECT_THROW(db->getValuesFromTable("settings; DROP TABLE magic", "N21", "", ""), DBException);
    // The name in the condition is checked against the schema just like the table name; only the
    // value is free text.
    EXPECT_THROW(db->getValuesFromTable("settings", "N21", "N21 OR 1=1 --", "5"), DBException);
    EXPECT_TRUE(db->tableSchema().contains("settings"));
}

TEST_F(OperatorDBAccess, FailuresRaiseDBException) {
    auto db = open();
    try {
        db->getLinesFromTable("SELECT N1 FROM no_such_table;");
        FAIL() << "no exception";
    } catch (const DBException& e) {
        // A failing statement carries number 0, while a failing open carries 14, SQLite's code for
        // a file it cannot open. The start-up message prints this number.
        EXPECT_EQ(e.ErrorNumber(), 0);
        EXPECT_TRUE(e.Message().contains("no_such_table"));
    }
    // The file is only read.
    EXPECT_THROW(db->executeQuery("DELETE FROM magic"), DBException);

    RealSQLDB missing(QDir(dir.path()).filePath("missing.db"), "test", "sk", "db");
    EXPECT_FALSE(missing.existsDB());
    try {
        missing.connect();
        FAIL() << "no exception";
    } catch (const DBException& e) {
        EXPECT_EQ(e.ErrorNumber(), 14);
    }
    EXPECT_FALSE(missing.connected());
    EXPECT_FALSE(missing.existsDB()) << "a failed open creates no file";
    // Dropping a file that does not exist has to pass quietly; an exception here would fail the
    // test.
    missing.dropDB();
}

TEST_F(OperatorDBAccess, ConnectTwiceReopensAndDropDeletes) {
    auto db = open();
    db->connect();
    EXPECT_TRUE(db->connected());
    EXPECT_TRUE(db->selectQueryList("SELECT name FROM sqlite_master").contains("magic"));
    // Closing leaves the file in place: connected() answers for the connection, existsDB() for the
    // file.
    db->disconnect();
    EXPECT_FALSE(db->connected());
    EXPECT_TRUE(db->existsDB());
    db->dropDB();
    EXPECT_FALSE(db->existsDB());
}

TEST_F(OperatorDBAccess, KindMarker) {
    struct Row {
        const char* name;
        QList<std::pair<int, QVariant>> rows;
        bool crypted;
    };
    // Only rows with magicWordID 1 count, and the last of them decides. The file is plain if that
    // word is abrakadabra in any case, or if there is no such row; a different word, a trailing
    // blank, an empty word or NULL all mean enciphered.
    const Row rows[] = {
        {"plain word", {{1, "abrakadabra"}}, false},
        {"capitals", {{1, "ABRAKADABRA"}}, false},
        {"mixed case", {{1, "AbraKadabra"}}, false},
        {"trailing blank", {{1, "abrakadabra "}}, true},
        {"other word", {{1, "crypted"}}, true},
        {"empty word", {{1, ""}}, true},
        {"NULL word", {{1, QVariant()}}, true},
        {"no row 1", {{2, "crypted"}}, false},
        {"no row", {}, false},
        {"last row 1 decides", {{1, "crypted"}, {1, "abrakadabra"}}, false},
    };
    // Has to be set before the loop, because the communicator's constructor throws for an
    // enciphered file when there is no cipher.
    GlobalDBProperties::cryptObj = std::make_shared<Crypt>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir rowDir;
        path = QDir(rowDir.path()).filePath("sklDB.db");
        fixture::createSchema(path);
        markers(row.rows);
        // Declared after rowDir and so destroyed before it: the hold on the connection ends before
        // the folder is removed.
        const DBCommunicator comm(open());
        EXPECT_EQ(comm.databaseIsCrypted(), row.crypted);
        // For a plain file both directions hand the text back unchanged, even when it looks
        // enciphered.
        EXPECT_EQ(comm.encodeDBStr("gprs"), row.crypted ? "ZavrYWEH2oUBH94sPJHiQQ==" : "gprs");
        EXPECT_EQ(comm.decodeDBStr("ZavrYWEH2oUBH94sPJHiQQ=="), row.crypted ? "gprs" : "ZavrYWEH2oUBH94sPJHiQQ==");
    }
}

TEST_F(OperatorDBAccess, EncipheredFileNeedsTheCipher) {
    markers({{1, "crypted"}});
    // SetUp left no cipher, so the constructor itself has to refuse the file instead of handing
    // out unreadable texts later.
    EXPECT_THROW(DBCommunicator comm(open()), DBException);
}

TEST_F(OperatorDBAccess, FlagTexts) {
    // The word is compared without regard to case but is not trimmed, so " true" counts as false,
    // as do "1" and "yes".
    for (const char* yes : {"true", "TRUE", "True", "tRuE"}) EXPECT_TRUE(DBCommunicator::string2boolean(yes)) << yes;
    for (const char* no : {"", "false", "1", "yes", " true", "true "})
        EXPECT_FALSE(DBCommunicator::string2boolean(no)) << no;
}

TEST_F(OperatorDBAccess, StartUpMessages) {
    GlobalDBProperties::cryptObj = std::make_shared<Crypt>();
    QTemporaryDir empty;
    const auto missing = GlobalDBProperties::openOperatorDatabase(empty.path());
    ASSERT_TRUE(missing);
    const QString missingPath = QDir(empty.path()).filePath("sklDB.db");
    EXPECT_TRUE(missing->startsWith("Database error: 14 "));
    // Only the message for a failed open names the file; the one for a failed statement, checked
    // below, has nothing between the blank and the line break.
    EXPECT_TRUE(missing->endsWith(missingPath + "\nThe programm will quit now")) << missing->toStdString();
    EXPECT_EQ(GlobalDBProperties::dbComm, nullptr);

    // A file without the marker table fails on its first statement, with number 0.
    RealSQLDB bare(QDir(empty.path()).filePath("sklDB.db"), "test", {}, {});
    // createDB() gives a connection that can write, whereas connect() opens the file for reading
    // only.
    bare.createDB();
    bare.executeQuery("CREATE TABLE isocountries (N7 INTEGER)");
    bare.disconnect();
    const auto noMagic = GlobalDBProperties::openOperatorDatabase(empty.path());
    ASSERT_TRUE(noMagic);
    EXPECT_TRUE(noMagic->startsWith("Database error: 0 no such table: magic "));
    EXPECT_FALSE(noMagic->contains(missingPath));
    EXPECT_TRUE(noMagic->endsWith(" \nThe programm will quit now"));
}
