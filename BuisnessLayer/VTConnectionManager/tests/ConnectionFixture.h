#pragma once
// A user's profile store and the daemon's socket in temporary folders, and a default profile
// whose device is the modem simulator's port, linked as <root>/dev/cu.<name>.
#include "LinkedModem.h"
#include "ScriptedDaemon.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <QCoreApplication>
#include <QDir>

class ConnectionFixture : public DaemonSocketTest {
  protected:
    void SetUp() override {
        DaemonSocketTest::SetUp();
        ASSERT_TRUE(home_.isValid());
        ::setenv("XDG_DATA_HOME", home_.path().toUtf8().constData(), 1);
        QDir(root_.path()).mkpath(QStringLiteral("run/lock"));
        QDir(root_.path()).mkpath(QStringLiteral("dev"));
    }
    void TearDown() override {
        modem_.stop();
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        ::unsetenv("XDG_DATA_HOME");
        DaemonSocketTest::TearDown();
    }
    // The default profile "Test" on the simulator's device name.
    VTSKLProfile* makeDefaultProfile() {
        VTSKLProfilesManager* profiles = VTSKLProfilesManager::getInstance();
        VTSKLProfile* profile = profiles->open(QStringLiteral("Test"));
        profile->setDeviceName(LinkedModem::kDevice);
        profiles->setDefault(*profile);
        return profile;
    }
    void startModem(const std::string& personality) { ASSERT_TRUE(modem_.start(root_.path(), {}, personality)); }

    QTemporaryDir home_;
    int argc_ = 1;
    char name_[20] = "VTSKLManagerTest";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
    LinkedModem modem_;
};

// The records of a request in the order they were sent.
inline std::vector<VTNetParam> recordsInOrder(const QByteArray& request) {
    std::vector<VTNetParam> records;
    const QByteArray payload = request.mid(VTNetMsg::HeaderSize);
    for (int at = 0; at + VTNetParam::HeadSize <= payload.size();) {
        const VTNetParam record = VTNetParam::fromBytes(payload.mid(at));
        if (record.recordSize() < uint32_t(VTNetParam::Overhead)) break;
        records.push_back(VTNetParam::fromBytes(payload.mid(at, int(record.recordSize()))));
        at += int(record.recordSize());
    }
    return records;
}

// The ids of the connection's own records: the login session and user records that the client
// framework adds to every request are left out.
inline std::vector<uint32_t> idsOf(const std::vector<VTNetParam>& records) {
    std::vector<uint32_t> ids;
    for (const VTNetParam& r : records)
        if (r.id() != VTNetParamLoginSessionID && r.id() != VTNetParamSessionUserName && r.id() != VTNetParamUserUID)
            ids.push_back(r.id());
    return ids;
}
