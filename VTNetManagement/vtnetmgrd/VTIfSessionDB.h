#pragma once
// A database link behind an interface session: it writes the rows it is handed into one
// user's sessions database and tells the links behind it to pass, so that every row lands
// in exactly one database.
#include "VTIfSessionAbstract.h"

#include <string>

class VTNetAbstractStorageFactory;
class VTNetConnection;

class VTIfSessionDB : public VTIfSessionAbstract {
  public:
    // The console user's database; root's when nobody is at the console.
    explicit VTIfSessionDB(std::unique_ptr<VTIfSessionAbstract> next = nullptr);
    VTIfSessionDB(const char* path, std::unique_ptr<VTIfSessionAbstract> next);
    // The database of the user who started the connection; none for root's connections,
    // whose rows pass on to the links behind.
    VTIfSessionDB(const VTNetConnection* connection, std::unique_ptr<VTIfSessionAbstract> next);
    // The same database and conditions, without a chain behind it.
    VTIfSessionDB(const VTIfSessionDB& other);
    VTIfSessionDB& operator=(const VTIfSessionDB&) = delete;
    ~VTIfSessionDB() override;

    // Makes the tables when the file has none; once done, it is not asked again.
    void createStorage();
    // Throws what the storage throws, after rolling back: the row was not written.
    void store(const VTNetIfSessionData& row) override;

    const VTNetAbstractStorageFactory* storage() const { return storage_.get(); }

  private:
    // At construction a database that cannot be used yet (a full disk) is logged and its tables
    // wait for the first row: the session measures and limits its link all the same.
    void prepareStorage();

    std::unique_ptr<VTNetAbstractStorageFactory> storage_;
    bool ready_ = false;
};
