/*
 * Drives SQLiteDatabase against a real database file in a temporary folder, from creating it
 * through statements, queries and errors to closing and reopening. The fixture fills two small
 * tables before each of its tests, and the expected row counts depend on those rows. SQLExecute
 * and SQLSelect report failure through the Error, ErrorCode and ErrorMessage state of the database
 * object, which the next call sets anew. A failed SQLSelect gives a record set that tests false,
 * while a query without rows gives a valid one that is at its end.
 */
#include "RuntimeExceptions.h"
#include "SQLiteDatabase.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <thread>

using namespace rb;

namespace {

class SQLiteDatabaseTest : public ::testing::Test {
 protected:
  // An ASSERT failing here keeps the test body from running, so the tests can rely on an open
  // database with three rows in iso2mcc and none in ops.
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    db.DatabaseFile = FolderItem::FromPOSIX(tmp.filePath("sklDB.db"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute(
        "CREATE TABLE iso2mcc (N7 INTEGER, N8 TEXT);"
        "CREATE TABLE ops (id TEXT, name TEXT, prio REAL, raw BLOB);"
        "INSERT INTO iso2mcc VALUES (276, '262'), (40, '232'), (276, NULL);");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
  }
  // Declared before db and so destroyed after it: the database object is gone before its folder is
  // removed.
  QTemporaryDir tmp;
  SQLiteDatabase db;
};

TEST_F(SQLiteDatabaseTest, SelectsWalkRowsAndColumns) {
  RecordSet rs = db.SQLSelect("SELECT N7, N8 FROM iso2mcc ORDER BY rowid");
  ASSERT_TRUE(rs);
  EXPECT_FALSE(db.Error());
  EXPECT_EQ(rs.FieldCount(), 2);
  EXPECT_EQ(rs.RecordCount(), 3);
  QStringList texts;
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
    texts << rs.IdxField(1).StringValue() + "#" + rs.IdxField(2).StringValue();
  // The NULL in the third row reads as empty text, which leaves "276#".
  EXPECT_EQ(texts, QStringList({"276#262", "40#232", "276#"}));
  rs.MoveNext();  // past the end stays there
  EXPECT_TRUE(rs.IsEOF());
  // With no current row even a valid column number is out of bounds; MoveFirst below makes the
  // same call work again.
  EXPECT_THROW(rs.IdxField(1), OutOfBoundsException);

  rs.MoveFirst();
  EXPECT_EQ(rs.IdxField(1).IntegerValue(), 276);
  // Column names are found without regard to case, and columns by number count from 1, so 0 and 3
  // both fail for two columns.
  EXPECT_EQ(rs.Field("n8").StringValue(), QString("262"));
  EXPECT_EQ(rs.Field("N8").IntegerValue(), 262);
  EXPECT_THROW(rs.IdxField(0), OutOfBoundsException);
  EXPECT_THROW(rs.IdxField(3), OutOfBoundsException);
  EXPECT_THROW(rs.Field("nope"), OutOfBoundsException);

  RecordSet none = db.SQLSelect("SELECT N8 FROM iso2mcc WHERE N7 = 1");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none.IsEOF());
  EXPECT_EQ(none.RecordCount(), 0);
}

TEST_F(SQLiteDatabaseTest, NullReadsAsEmptyAndZero) {
  RecordSet rs = db.SQLSelect("SELECT N8 FROM iso2mcc WHERE N8 IS NULL");
  ASSERT_EQ(rs.RecordCount(), 1);
  // IsNull is what tells a NULL from a stored empty text or zero, since the value readers give the
  // same for both.
  DatabaseField f = rs.IdxField(1);
  EXPECT_TRUE(f.IsNull());
  EXPECT_EQ(f.StringValue(), QString(""));
  EXPECT_EQ(f.IntegerValue(), 0);
  EXPECT_EQ(f.DoubleValue(), 0.0);
}

TEST_F(SQLiteDatabaseTest, BoundParametersKeepOutsideTextOutOfTheStatement) {
  const QString hostile = "x'); DROP TABLE ops; --";
  // The length 2 is needed because the blob starts with a zero byte, where a plain C string would
  // end.
  db.SQLExecute("INSERT INTO ops VALUES (?, ?, ?, ?)", {QString("26201"), hostile, 1.5, QByteArray("\x00\x01", 2)});
  ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
  // The number 26202 goes into a TEXT column, so SQLite stores it as text; the invalid QVariant
  // becomes NULL and true becomes 1.
  db.SQLExecute("INSERT INTO ops VALUES (?, ?, ?, ?)", {26202, QVariant(), true, QString::fromUtf8("Ü")});
  ASSERT_FALSE(db.Error());

  RecordSet rs = db.SQLSelect("SELECT name, prio, raw FROM ops WHERE id = ?", {QString("26201")});
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.IdxField(1).StringValue(), hostile);
  EXPECT_DOUBLE_EQ(rs.IdxField(2).DoubleValue(), 1.5);
  EXPECT_EQ(rs.IdxField(3).Value().toByteArray(), QByteArray("\x00\x01", 2));

  // The number matches the stored text because SQLite applies the column's TEXT affinity to the
  // bound value before comparing.
  rs = db.SQLSelect("SELECT id, name, prio, raw FROM ops WHERE id = ?", {26202});
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_TRUE(rs.IdxField(2).IsNull());
  EXPECT_EQ(rs.IdxField(3).IntegerValue(), 1);
  EXPECT_EQ(rs.IdxField(4).StringValue(), QString::fromUtf8("Ü"));

  // Two values for one placeholder: binding the second has no parameter to go to, and the query
  // fails instead of dropping it.
  EXPECT_FALSE(db.SQLSelect("SELECT * FROM ops WHERE id = ?", {1, 2}));
  EXPECT_EQ(db.ErrorCode(), SQLITE_RANGE);
}

TEST_F(SQLiteDatabaseTest, ErrorsCarryCodeAndMessage) {
  db.SQLExecute("INSERT INTO missing VALUES (1)");
  EXPECT_TRUE(db.Error());
  EXPECT_EQ(db.ErrorCode(), SQLITE_ERROR);
  EXPECT_TRUE(db.ErrorMessage().contains("missing")) << db.ErrorMessage().toStdString();

  EXPECT_FALSE(db.SQLSelect("SELEKT 1"));
  EXPECT_TRUE(db.Error());
  EXPECT_TRUE(db.ErrorMessage().contains("syntax")) << db.ErrorMessage().toStdString();
  // An empty statement counts as an error too, not as a query without rows.
  EXPECT_FALSE(db.SQLSelect(""));
  EXPECT_TRUE(db.Error());

  db.SQLExecute("SET NAMES utf8");  // not SQLite's: an error, nothing else
  EXPECT_TRUE(db.Error());
  EXPECT_TRUE(db.SQLSelect("SELECT 1"));
  EXPECT_FALSE(db.Error());  // each call sets the state anew
  EXPECT_EQ(db.ErrorCode(), 0);
  EXPECT_EQ(db.ErrorMessage(), QString());
}

TEST_F(SQLiteDatabaseTest, ConnectOpensOnlyExistingFiles) {
  db.Close();
  EXPECT_FALSE(db.IsConnected());
  EXPECT_FALSE(db.SQLSelect("SELECT 1"));
  EXPECT_TRUE(db.Error());

  db.UserName = "test";
  db.Password = "vt";
  ASSERT_TRUE(db.Connect());
  EXPECT_TRUE(db.Connect());  // a second connect reopens
  // The three rows come from SetUp, which shows that Connect opened the file on disk and not a
  // new, empty database.
  EXPECT_EQ(db.SQLSelect("SELECT count(*) FROM iso2mcc").IdxField(1).IntegerValue(), 3);

  SQLiteDatabase missing;
  missing.DatabaseFile = FolderItem::FromPOSIX(tmp.filePath("nope.db"));
  EXPECT_FALSE(missing.Connect());
  EXPECT_EQ(missing.ErrorCode(), SQLITE_CANTOPEN);
  EXPECT_FALSE(missing.ErrorMessage().isEmpty());
  // A failed Connect must not leave an empty database file behind, or the next Connect would
  // succeed on it.
  EXPECT_FALSE(missing.DatabaseFile.Exists());

  SQLiteDatabase noFile;
  EXPECT_FALSE(noFile.Connect());
  EXPECT_TRUE(noFile.Error());
}

TEST_F(SQLiteDatabaseTest, TableSchemaListsTables) {
  RecordSet rs = db.TableSchema();
  QStringList names;
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) names << rs.IdxField(1).StringValue();
  EXPECT_EQ(names, QStringList({"iso2mcc", "ops"}));
}

TEST_F(SQLiteDatabaseTest, OneObjectServesTwoThreads) {
  // An ASSERT in a lambda ends that lambda only, so the worker is still joined when a check fails.
  // Code 276 stands in two rows, one of them with a NULL, hence the count of 2.
  auto reader = [this] {
    for (int i = 0; i < 200; ++i) {
      RecordSet rs = db.SQLSelect("SELECT N8 FROM iso2mcc WHERE N7 = ?", {276});
      ASSERT_TRUE(rs);
      ASSERT_EQ(rs.RecordCount(), 2);
    }
  };
  std::thread worker(reader);
  reader();
  worker.join();
}

TEST(RecordSet, NilRaisesNilObject) {
  // A default-made record set is nil, unlike an empty result, and raises instead of claiming to be
  // at its end.
  RecordSet nil;
  EXPECT_THROW(nil.IsEOF(), NilObjectException);
  EXPECT_THROW(nil.MoveFirst(), NilObjectException);
}

}  // namespace
