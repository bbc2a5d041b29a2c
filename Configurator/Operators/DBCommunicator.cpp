/*
 * Finds out at construction whether the database file is enciphered; decodeDBStr and encodeDBStr
 * then either use the cipher or return the text unchanged.
 */
#include "DBCommunicator.h"

#include "Crypt.h"
#include "GlobalDBProperties.h"
#include "RealSQLDB.h"

DBCommunicator::DBCommunicator(std::shared_ptr<RealSQLDB> database) : db(std::move(database)) {
    // The marker has to be read before the check below, which lets a plain file open without a
    // cipher.
    initDatabaseCryptedVariable();
    mCrypt = GlobalDBProperties::cryptObj;
    if (databaseCrypted && !mCrypt) throw DBException("the operator database is enciphered and no cipher is set up");
}

void DBCommunicator::initDatabaseCryptedVariable() {
    const auto rows = db->getLinesFromTable("SELECT magicWord FROM magic WHERE magicWordID=1;");
    // A readable marker word means a plain file and any other text an enciphered one; without a
    // row the flag keeps its value, initially false.
    for (const auto& row : rows) databaseCrypted = row.value(0).compare("abrakadabra", Qt::CaseInsensitive) != 0;
}

// The constructor's check guarantees mCrypt whenever the file was found enciphered.
QString DBCommunicator::decodeDBStr(const QString& text) const {
    return databaseCrypted ? mCrypt->decrypt(text) : text;
}

QString DBCommunicator::encodeDBStr(const QString& text) const {
    return databaseCrypted ? mCrypt->encrypt(text) : text;
}

bool DBCommunicator::string2boolean(const QString& text) { return text.compare("true", Qt::CaseInsensitive) == 0; }
