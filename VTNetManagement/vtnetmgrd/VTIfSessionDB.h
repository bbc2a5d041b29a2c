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

    // Makes the tables when the file has none.
    void createStorage();
    // Throws what the storage throws, after rolling back: the row was not written.
    void store(const VTNetIfSessionData& row) override;

    const VTNetAbstractStorageFactory* storage() const { return storage_.get(); }

  private:
    std::unique_ptr<VTNetAbstractStorageFactory> storage_;
};
