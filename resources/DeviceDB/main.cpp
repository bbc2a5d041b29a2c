// Builds the device database "mtdb.rsd" from its SQL text:
//   skl-devicedb-gen <mtdb.sql> <output file>
// The file is built beside the output and renamed over it once complete.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "FolderItem.h"
#include "SQLiteDatabase.h"

// Returns 2 for wrong usage, 1 for a failed step and 0 once the output is replaced. A source that
// cannot be read or SQL that fails leaves the previous output untouched.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: skl-devicedb-gen <mtdb.sql> <output file>\n";
        return 2;
    }
    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        err << args.at(1) << ": " << source.errorString() << "\n";
        return 1;
    }
    const QString sql = QString::fromUtf8(source.readAll());
    const QString output = args.at(2);
    const QString building = output + QStringLiteral(".building");
    // An interrupted run may have left this file, and its tables would collide with those the SQL
    // creates.
    QFile::remove(building);
    {
        // The inner scope ends the database object before its file is renamed.
        rb::SQLiteDatabase db;
        db.DatabaseFile = rb::FolderItem::FromPOSIX(building);
        if (!db.CreateDatabaseFile()) {
            err << building << ": " << db.ErrorMessage() << "\n";
            return 1;
        }
        db.SQLExecute(sql);
        if (db.Error()) {
            err << args.at(1) << ": " << db.ErrorMessage() << "\n";
            db.Close();
            QFile::remove(building);
            return 1;
        }
        db.Close();
    }
    // QFile::rename refuses to overwrite, so the old output has to go first.
    QFile::remove(output);
    if (!QFile::rename(building, output)) {
        err << output << ": cannot be replaced\n";
        return 1;
    }
    return 0;
}
