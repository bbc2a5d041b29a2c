/*
 * Chooses a user's sessions database and writes the rows handed down the chain into it. Most of
 * the work is in store(): it makes sure the tables exist, inserts the row between begin() and
 * finish(), then passes it on with the skip condition set, so that links behind do not write it
 * again. Table creation is first tried at construction and repeated by store() until it succeeds.
 */
#include "VTIfSessionDB.h"

#include "VTNetConnection.h"
#include "VTNetSessionMgrEnv.h"
#include "VTNetStorage.h"
#include "VTSystemConfiguration.h"

#include <syslog.h>
#include <exception>

using vtnetmgr::logEx;

VTIfSessionDB::VTIfSessionDB(std::unique_ptr<VTIfSessionAbstract> next) : VTIfSessionAbstract(std::move(next)) {
    uid_t uid = 0;
    gid_t gid = 0;
    const std::optional<std::string> name =
        VTSystemConfiguration::getInstance()->copyConsoleUsernameRefFromDynamicStore(&uid, &gid);
    if (name) {
        storage_ = VTNetStorageProvider::getDefaultStorage(name->c_str(), uid);
    } else {
        logEx(LOG_INFO, kLogDebug, "Warning!!! Current logged user name can not be detected");
        storage_ = VTNetStorageProvider::getDefaultStorage("root", 0);
    }
    // Root's file too needs its tables before the first row.
    prepareStorage();
}

VTIfSessionDB::VTIfSessionDB(const char* path, std::unique_ptr<VTIfSessionAbstract> next)
    : VTIfSessionAbstract(std::move(next)), storage_(VTNetStorageProvider::getDefaultStorage(path)) {
    prepareStorage();
}

VTIfSessionDB::VTIfSessionDB(const VTNetConnection* connection, std::unique_ptr<VTIfSessionAbstract> next)
    : VTIfSessionAbstract(std::move(next)) {
    if (connection && connection->userId != 0 && connection->userName) {
        storage_ = VTNetStorageProvider::getDefaultStorage(connection->userName->c_str(), connection->userId);
        prepareStorage();
    }
}

// Opens a storage of its own on the same path, since storage_ has a single owner. ready_ starts
// out false, so the tables are checked again.
VTIfSessionDB::VTIfSessionDB(const VTIfSessionDB& other) : VTIfSessionAbstract() {
    conditions_ = other.conditions_;
    if (other.storage_) {
        storage_ = VTNetStorageProvider::getDefaultStorage(other.storage_->path().c_str());
        prepareStorage();
    }
}

VTIfSessionDB::~VTIfSessionDB() = default;

// Swallows the exception; ready_ then stays false, which makes store() try once more.
void VTIfSessionDB::prepareStorage() {
    try {
        createStorage();
    } catch (const std::exception& e) {
        logEx(LOG_ERR, kLogError, "Sessions database %s not available: %s", storage_->path().c_str(), e.what());
    }
}

// finish() pairs with begin() on the failing path too, and ready_ is set last, so a failure leaves
// the next call to repeat the check.
void VTIfSessionDB::createStorage() {
    if (!storage_ || ready_) return;
    storage_->begin();
    try {
        logEx(LOG_INFO, kLogDebug, "Check DB Net Storage...");
        if (!storage_->isValid()) {
            logEx(LOG_INFO, kLogDebug, "DB Net Storage not valid. Create new storage");
            storage_->createStorage();
        }
    } catch (...) {
        storage_->finish();
        throw;
    }
    storage_->finish();
    ready_ = true;
}

void VTIfSessionDB::store(const VTNetIfSessionData& row) {
    const bool skip = conditions_ & kSkipWrite;
    if (!skip && storage_) {
        createStorage();
        storage_->begin();
        try {
            storage_->insertSessionSnapshot(row);
        } catch (...) {
            // Rethrowing here also ends the row's way down the chain: links behind are not handed
            // a row this one failed to write.
            storage_->finish();
            throw;
        }
        storage_->finish();
    }
    if (!next_) return;
    // A link without a database lets the next one write the row.
    if (skip || storage_) next_->addCondition(kSkipWrite);
    next_->store(row);
}
