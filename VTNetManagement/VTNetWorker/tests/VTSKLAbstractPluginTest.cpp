// The plug-in base: neutral answers, ordering, services, status messages and a real plug-in load.
#include "VTSKLAbstractPlugin.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPluginLoader>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Stands in for the host: it notes each call with its type and sender, in the order of arrival, so
// a test can tell which of the two methods was reached.
class RecordingHost : public VTSKLCommProtocol {
  public:
    void statusWillChange(unsigned type, QObject* sender) override { calls.push_back({"will", type, sender}); }
    void statusDidChange(unsigned type, QObject* sender) override { calls.push_back({"did", type, sender}); }
    struct Call {
        std::string method;
        unsigned type;
        QObject* sender;
    };
    std::vector<Call> calls;
};

// Sets the base's version field to 4 to show that the base's getter does not use it and still
// answers 0.
class VersionedPlugin : public VTSKLAbstractPlugin {
  public:
    VersionedPlugin() { pluginVersion = 4; }
};

// A plug-in that overrides nothing must be usable as it is: its answers are zero, null, empty or
// false, so a host has to expect these values.
TEST(VTSKLAbstractPlugin, TheBaseAnswersNeutrally) {
    VersionedPlugin plugin;
    EXPECT_EQ(plugin.getPluginVersion(), 0u);
    EXPECT_FALSE(plugin.getTitle());
    EXPECT_EQ(plugin.getMainView(), nullptr);
    EXPECT_FALSE(plugin.getServices());
    EXPECT_FALSE(plugin.isSupportService(0));
    EXPECT_EQ(plugin.getPriority(), 0u);
    EXPECT_EQ(plugin.getOrder(), 0u);
    EXPECT_TRUE(plugin.getUUID().isNull());
    EXPECT_EQ(plugin.getDelegate(), nullptr);
    plugin.sendStatusMsg(&VTSKLCommProtocol::statusWillChange, 4, &plugin);  // no delegate: nothing
    const QUuid uuid("95E2BEB2-6BB5-11DA-A6B4-0003939E0248");
    plugin.setUUID(uuid);
    // The UUID is the exception among these answers: it starts null and then gives back what was
    // set.
    EXPECT_EQ(plugin.getUUID(), uuid);
}

TEST(VTSKLAbstractPlugin, PluginsSortByOrderAndByPriority) {
    std::vector<std::unique_ptr<VTSKLAbstractPlugin>> plugins;
    // Orders and priorities run against each other, so sorting by one reverses the other and a
    // comparison of the wrong field cannot pass.
    for (auto [order, priority] : {std::pair{3u, 1u}, {1u, 3u}, {2u, 2u}}) {
        plugins.push_back(std::make_unique<VTSKLAbstractPlugin>());
        plugins.back()->setOrder(order);
        plugins.back()->setPriority(priority);
    }
    // The comparison gives a negative, zero or positive number, while std::sort needs a strict
    // "less than"; testing for below 0 keeps equal plug-ins from counting as less.
    auto byOrder = [](auto& a, auto& b) { return a->compareByOrder(*b) < 0; };
    std::sort(plugins.begin(), plugins.end(), byOrder);
    EXPECT_EQ(plugins[0]->getOrder(), 1u);
    EXPECT_EQ(plugins[1]->getOrder(), 2u);
    EXPECT_EQ(plugins[2]->getOrder(), 3u);
    std::sort(plugins.begin(), plugins.end(), [](auto& a, auto& b) { return a->compareByPriority(*b) < 0; });
    EXPECT_EQ(plugins[0]->getPriority(), 1u);
    EXPECT_EQ(plugins[2]->getPriority(), 3u);
    // The results are fixed to exactly -1 and 1, not just to their sign.
    EXPECT_EQ(plugins[0]->compareByPriority(*plugins[2]), -1);
    EXPECT_EQ(plugins[2]->compareByPriority(*plugins[0]), 1);
    plugins[1]->setOrder(plugins[0]->getOrder());
    EXPECT_EQ(plugins[0]->compareByOrder(*plugins[1]), 0);
}

// The message is chosen by a pointer to a member of the protocol, and the type and sender are
// passed through unchanged. A null sender is allowed and still reaches the delegate.
TEST(VTSKLAbstractPlugin, StatusMessagesReachTheDelegateMethodNamed) {
    VTSKLAbstractPlugin plugin;
    RecordingHost host;
    plugin.setDelegate(&host);
    plugin.sendStatusMsg(&VTSKLCommProtocol::statusWillChange, 4, &plugin);
    plugin.sendStatusMsg(&VTSKLCommProtocol::statusDidChange, 5, nullptr);
    // Must hold before the calls are indexed; it also shows that neither message was sent twice.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].method, "will");
    EXPECT_EQ(host.calls[0].type, 4u);
    EXPECT_EQ(host.calls[0].sender, &plugin);
    EXPECT_EQ(host.calls[1].method, "did");
    EXPECT_EQ(host.calls[1].type, 5u);
}

TEST(VTSKLAbstractPlugin, PropertiesAreSetReadAndRemovedByKey) {
    VTSKLAbstractPlugin plugin;
    plugin.setProperty("Period", 3);
    EXPECT_EQ(plugin.getProperty("Period").toInt(), 3);
    // An invalid QVariant removes a dynamic property in Qt, so reading the key again gives an
    // invalid value.
    plugin.setProperty("Period", QVariant());
    EXPECT_FALSE(plugin.getProperty("Period").isValid());
}

// Loads a real plug-in library, whose path the build supplies as a macro, and uses its root object
// through the base class.
TEST(VTSKLAbstractPlugin, AQtPluginsRootObjectIsThePrincipalClass) {
    QPluginLoader loader(QStringLiteral(VTSKL_TEST_PLUGIN));
    // The metadata is readable before the library is loaded, so a host can turn down a foreign
    // plug-in without running its code.
    EXPECT_EQ(loader.metaData().value("IID").toString(), QStringLiteral(VTSKLPluginInterface_iid));
    // The cast gives null both when loading fails and when the root object has another class; the
    // loader's error text tells the two apart.
    auto* plugin = qobject_cast<VTSKLAbstractPlugin*>(loader.instance());
    ASSERT_NE(plugin, nullptr) << loader.errorString().toStdString();
    EXPECT_EQ(plugin->getTitle(), QString("Test plug-in"));
    EXPECT_EQ(plugin->getOrder(), 7u);
    EXPECT_TRUE(plugin->isSupportService(5));
    EXPECT_FALSE(plugin->isSupportService(3));
    // Unloading deletes the root object, so the pointer must not be used from here on.
    loader.unload();
}

}  // namespace
