#pragma once
// The per-user session statistics storage: one SQLite file per user in the work folder with
// its four tables, the insert of one session slice, and the query that folds the matching
// slices into one aggregated row.
#include "VTNetIfSessionData.h"

#include <sys/types.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace veltrane_db {
class SQLiteConnection;
class DBAbstractStatement;
}  // namespace veltrane_db

// The daemon's work folder ("/var/vtnetmgr", under SKL_ROOT when that is set).
std::string VTNetWorkFolder();

class VTNetAbstractStorageFactory {
  public:
    explicit VTNetAbstractStorageFactory(std::string path) : path_(std::move(path)) {}
    VTNetAbstractStorageFactory(const VTNetAbstractStorageFactory&) = delete;
    VTNetAbstractStorageFactory& operator=(const VTNetAbstractStorageFactory&) = delete;
    virtual ~VTNetAbstractStorageFactory() = default;

    virtual void addSessionCondition(const std::string& sessionId) = 0;
    virtual void addDeviceNameCondition(const std::string& deviceName) = 0;
    // Whole seconds of absolute time; from inclusive, to exclusive.
    virtual void addIntervalCondition(uint32_t from, uint32_t to) = 0;
    virtual void addBeforeDateCondition(uint32_t date) = 0;
    virtual void addInfoCondition(const std::string& info) = 0;
    // The matching slices folded into one row; nullopt when none matches.
    virtual std::optional<VTNetIfSessionData> getStatisticsWithConditions() = 0;
    virtual void createStorage() = 0;
    virtual bool isValid() = 0;
    virtual void insertSessionSnapshot(const VTNetIfSessionData& row) = 0;
    virtual void begin() = 0;
    virtual void finish() = 0;

    const std::string& path() const { return path_; }

  protected:
    std::string path_;
};

// Failures of SQLite pass to the caller; an open transaction is rolled back first.
class VTNetSQLiteStorageFactory : public VTNetAbstractStorageFactory {
  public:
    explicit VTNetSQLiteStorageFactory(const std::string& path);
    VTNetSQLiteStorageFactory(const std::string& userName, unsigned uid);
    ~VTNetSQLiteStorageFactory() override;

    void addSessionCondition(const std::string& sessionId) override;
    void addDeviceNameCondition(const std::string& deviceName) override;
    void addIntervalCondition(uint32_t from, uint32_t to) override;
    void addBeforeDateCondition(uint32_t date) override;
    void addInfoCondition(const std::string& info) override;
    std::optional<VTNetIfSessionData> getStatisticsWithConditions() override;
    void createStorage() override;
    bool isValid() override;
    void insertSessionSnapshot(const VTNetIfSessionData& row) override;
    void begin() override { createConnection(); }
    void finish() override { releaseConnection(); }

    // Throws "Invalid storage name" or "Storage is busy(not available) at this moment". A file
    // that is no database, or a damaged one, is renamed to "<path>.damaged-<UTC time>" with a log
    // line and a new one made.
    void createConnection();
    void releaseConnection();
    void createStatsStatement();
    void releaseStatsStatement();
    static std::string getDBConnStr(const std::string& userName, unsigned uid);

  private:
    bool setAsideDamaged(int code);

    std::unique_ptr<veltrane_db::SQLiteConnection> connection_;
    int32_t useCount_ = 0;
    std::unique_ptr<veltrane_db::DBAbstractStatement> statsStatement_;
};

class VTNetStorageProvider {
  public:
    static std::unique_ptr<VTNetAbstractStorageFactory> getDefaultStorage(const char* path);
    // Null for a name that is no plain file name.
    static std::unique_ptr<VTNetAbstractStorageFactory> getDefaultStorage(const char* userName, unsigned uid);
};
