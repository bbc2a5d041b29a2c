// The connection-status listener of the exported interface, fed through the dynamic store.
#include "VTNetWorker.h"

#include "DynamicStore.h"
#include "RunLoop.h"
#include "StandardFolders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The listener must stay the first member: count() gets a pointer to it and casts that back to the
// whole struct to reach the counter.
struct Seen {
    VTNetBaseListener base;
    int calls = 0;
};

void count(VTNetBaseListener* listener) { ++reinterpret_cast<Seen*>(listener)->calls; }

fnd::PlistValue pppEntity(int phase) {
    fnd::PlistValue entity = fnd::PlistValue::dictionary();
    entity.set("Status", phase);
    return entity;
}

// Up to 100 turns of 0.05 seconds, about 5 seconds at most. The condition is asked once more at
// the end, so a change in the last turn still counts.
bool runUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 100 && !done(); ++i) fnd::RunLoop::current().runInMode(0.05, true);
    return done();
}

}  // namespace

TEST(ConnectionStatusListener, FollowsTheServiceUntilRemoved) {
    QTemporaryDir root;
    ::setenv("SKL_ROOT", root.path().toUtf8().constData(), 1);
    fnd::makeFolders(fnd::systemPath("/var/run"));
    // Starts at 99, so that a status of 0 found later must have been written by the listener.
    Seen seen{{99, 99, &count}};
    sc::NetworkConnection* handle = addConnectionStatusListener("SVC-L", &seen.base);
    ASSERT_NE(handle, nullptr);
    auto store = sc::DynamicStore::create("listener-test");
    ASSERT_TRUE(store);
    const std::string key = "State:/Network/Service/SVC-L/PPP";

    // Phase 8 in the store reaches the listener as status 2, and phase 0 as status 0.
    ASSERT_TRUE(store->setValue(key, pppEntity(8)));
    ASSERT_TRUE(runUntil([&] { return seen.calls == 1; }));
    EXPECT_EQ(seen.base.status, 2u);
    EXPECT_EQ(seen.base.extendedStatus, 0u) << "no PPP controller answers for the extended status";

    ASSERT_TRUE(store->setValue(key, pppEntity(0)));
    ASSERT_TRUE(runUntil([&] { return seen.calls == 2; }));
    EXPECT_EQ(seen.base.status, 0u);

    removeConnectionStatusListener(handle);
    removeConnectionStatusListener(nullptr);
    // The stored phase was 0, so 8 is a real change, and silence means that the listener is gone.
    ASSERT_TRUE(store->setValue(key, pppEntity(8)));
    EXPECT_FALSE(runUntil([&] { return seen.calls > 2; }));
    EXPECT_EQ(addConnectionStatusListener(nullptr, &seen.base), nullptr);
    ::unsetenv("SKL_ROOT");
}
