#pragma once
// Operator databases built in a temporary folder for the tests, plain or enciphered.
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

#include "DBCommunicator.h"
#include "RealSQLDB.h"

namespace fixture {

// The columns every table of the operator database has in these fixtures.
void createSchema(const QString& path);

// Writes table rows in one transaction, committed when the writer goes: text columns are
// enciphered for an enciphered file, the others (integers, flags, NULL) stored as they are.
class Writer {
  public:
    Writer(const QString& path, bool enciphered);
    ~Writer();
    void row(const QString& table, const QStringList& columns, const QVariantList& values,
             const QStringList& textColumns);

  private:
    std::unique_ptr<RealSQLDB> mDb;
    bool mEnciphered;
};

// A sample operator database with every case the queries distinguish:
//  - Germany (276, MCC 262, MNC length 2) with networks Telekom (1), Vodafone (2) and
//    two "o2" networks of one group (3, 4); France (250, MCC 208) without networks;
//    the United States (840, MCCs 310 and 311, MNC length 3) and Guam (316, MCC 310);
//    "Nowhere" (999) whose MCC 999 has no MNC length; a network (8) whose country is
//    missing from the file;
//  - virtual operators 1 (on Vodafone, its own columns deliberately wrong), 2 (on the
//    second o2 network) and 3 (carrier missing);
//  - settings records of every type for Telekom, with a "#" in a password, equal
//    priorities, flags written "True", "true", "1", "yes" and NULL.
struct SampleDatabase {
    explicit SampleDatabase(bool enciphered);
    QTemporaryDir dir;
    QString path;
};

// Opens the file and makes the program-wide communicator and sorted country list, as
// the start-up does; the cipher is the keyless one.
std::shared_ptr<DBCommunicator> openAsProgram(const QString& folder);

// Every program-wide state back to the start (cipher, communicator, countries, texts).
void resetProgramState();

}  // namespace fixture
