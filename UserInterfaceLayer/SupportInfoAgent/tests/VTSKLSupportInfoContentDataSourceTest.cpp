/*
 * Checks the tree of report sections: lookup by title, order of children, gathering of values
 * through a delegate, and reading from property-list bytes. A node is a dictionary and a leaf is
 * an array of accessor name and value; a node may keep a leaf of its own under "_parent_". The
 * first test walks the built-in model, while the fixture tests use a small tree with a repeated
 * key, where the search order decides the answer. CountingCollectors serves as the delegate and
 * counts the calls by accessor.
 */
#include "VTSKLSupportInfoContentDataSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "CountingCollectors.h"
#include "VTException.h"

namespace {

using fnd::PlistValue;

// The first slot names the accessor to ask, the second holds the value, which starts out as the
// placeholder.
PlistValue leaf(const char* accessor) { return PlistValue(PlistValue::Array{accessor, "No Information"}); }

// Answers the reason of a VTException, or an empty text if the action returns normally, so
// comparing with a message also fails when nothing was raised. Other exceptions pass through.
std::string raisedReason(const std::function<void()>& action) {
    try {
        action();
    } catch (const fnd::VTException& e) {
        return e.reason();
    }
    return "";
}

// Every accessor of the protocol has exactly one leaf, and the order resource names exactly the
// children each node has.
TEST(VTSKLSupportInfoContentDataSourceTest, ModelAndOrderResourcesAgree) {
    VTSKLSupportInfoContentDataSource source;
    // A multiset, because a plain set would hide an accessor that sits on two leaves.
    std::multiset<std::string> accessors;
    // Walks depth first, with the empty title standing for the root. It is a std::function
    // captured by reference so that it can call itself.
    std::function<void(const std::string&)> walk = [&](const std::string& title) {
        const std::vector<std::string> children = source.getOrderedChildItemsForItem(title);
        std::set<std::string> keys;
        for (const auto& [key, value] :
             (title.empty() ? source.getContent() : *source.getValueByKey(title)).dictValue())
            if (key != "_parent_") keys.insert(key);
        EXPECT_EQ(std::set<std::string>(children.begin(), children.end()), keys) << title;
        // The set comparison above finds missing and surplus titles; the count finds a title
        // listed twice, which a set swallows.
        EXPECT_EQ(children.size(), keys.size()) << title;
        for (const std::string& child : children) {
            const PlistValue* value = source.getValueByKey(child);
            ASSERT_TRUE(value) << child;
            if (value->isDictionary()) {
                walk(child);
                continue;
            }
            ASSERT_TRUE(value->isArray() && value->arrayValue().size() == 2) << child;
            EXPECT_EQ(value->arrayValue()[1], PlistValue("No Information")) << child;
            accessors.insert(value->arrayValue()[0].stringValue());
        }
    };
    walk("");
    EXPECT_EQ(accessors, (std::multiset<std::string>{"systemInfo", "vtnetmgrLog", "consoleLog", "systemLog", "pppLog",
                                                     "sklCrashLog", "sklDeviceObserverCrashLog", "sklMenuExtraCrashLog",
                                                     "vtnetmgrCrashLog", "sklConfiguratorCrashLog", "connectionInfo",
                                                     "profilesInfo", "sklInfo", "descriptionInfo", "extensionsInfo"}));
    for (const char* title : {"System Info", "skerrylink Info", "[description]", "Profiles", "Extensions"})
        EXPECT_TRUE(source.getDataForKey(title)) << title;
    EXPECT_EQ(source.indexOfTopItem("System Info"), 0u);
    EXPECT_EQ(source.child(0, ""), "System Info");
}

// Each "Twice" leaf has a different accessor, so the accessor found tells which of the three the
// search reached. "A" also has a leaf of its own, "B" has none, and "Empty" has no children.
class TreeTest : public ::testing::Test {
  protected:
    // "Twice" is a key of the root's child "A" and of "B"'s child node "C"; "A" enumerates first.
    PlistValue tree = PlistValue(PlistValue::Dictionary{
        {"A", PlistValue(PlistValue::Dictionary{{"Twice", leaf("pppLog")}, {"_parent_", leaf("systemLog")}})},
        {"B",
         PlistValue(PlistValue::Dictionary{{"C", PlistValue(PlistValue::Dictionary{{"Twice", leaf("vtnetmgrLog")}})},
                                           {"Console", leaf("consoleLog")}})},
        {"Twice", leaf("sklInfo")},
        {"Empty", PlistValue::dictionary()},
    });
    // The data source gets a pointer to this; as a fixture member it outlives the source made in a
    // test body.
    CountingCollectors collectors;
};

TEST_F(TreeTest, LookupLooksAtOwnKeysFirstThenChildNodesInOrder) {
    VTSKLSupportInfoContentDataSource source(tree);
    EXPECT_EQ(source.getValueByKey("Twice")->arrayValue()[0], PlistValue("sklInfo"));
    const PlistValue* b = source.getValueByKey("B");
    // The search starts at "B", whose own keys are "C" and "Console". Neither matches, so it goes
    // down into "C".
    EXPECT_EQ(VTSKLSupportInfoContentDataSource::locateValueByKey("Twice", *b)->arrayValue()[0],
              PlistValue("vtnetmgrLog"));
    // Without the root's own key the child nodes are tried in order, and "A" is reached before
    // "B".
    PlistValue withoutRootTwice = tree;
    withoutRootTwice.remove("Twice");
    EXPECT_EQ(VTSKLSupportInfoContentDataSource::locateValueByKey("Twice", withoutRootTwice)->arrayValue()[0],
              PlistValue("pppLog"));
    // An empty key answers the start node itself, not a copy: the addresses are equal.
    EXPECT_EQ(VTSKLSupportInfoContentDataSource::locateValueByKey("", tree), &tree);
    EXPECT_FALSE(source.getValueByKey("Missing"));
    // "Console" exists but is a leaf, so a lookup for dictionaries answers nothing.
    EXPECT_FALSE(VTSKLSupportInfoContentDataSource::locateDictByKey("Console", tree));
    EXPECT_TRUE(VTSKLSupportInfoContentDataSource::locateDictByKey("C", tree));
}

TEST_F(TreeTest, DataOfLeavesAndNodesAndSettingIt) {
    VTSKLSupportInfoContentDataSource source(tree);
    EXPECT_EQ(source.getDataForKey("A"), PlistValue("No Information"));  // its "_parent_" leaf
    EXPECT_FALSE(source.getDataForKey("B"));
    EXPECT_FALSE(source.getDataForKey("Missing"));
    source.setData(PlistValue("typed"), "Console");
    // "B" has no "_parent_" leaf to take the value, so the call changes nothing; an unknown title
    // likewise creates no key.
    source.setData(PlistValue("ignored"), "B");
    source.setData(PlistValue("ignored"), "Missing");
    EXPECT_EQ(source.getDataForKey("Console"), PlistValue("typed"));
    EXPECT_TRUE(source.getValueByKey("B")->isDictionary());
    // Still just "C" and "Console": no "_parent_" was added.
    EXPECT_EQ(source.getValueByKey("B")->dictValue().size(), 2u);
}

TEST_F(TreeTest, GatheringAsksEachAccessorOnceAndKeepsUnansweredLeaves) {
    VTSKLSupportInfoContentDataSource source(tree);
    source.setDelegate(&collectors);
    // Gathering runs twice to show which leaves are asked again. Four accessors answer in the
    // first round and are then left alone. The collectors give nothing for consoleLog, so its leaf
    // keeps the placeholder and is asked a second time, hence the count of 2.
    source.collectAllValues();
    source.collectAllValues();
    EXPECT_EQ(collectors.calls,
              (std::map<std::string, int>{
                  {"consoleLog", 2}, {"pppLog", 1}, {"sklInfo", 1}, {"systemLog", 1}, {"vtnetmgrLog", 1}}));
    EXPECT_EQ(source.getDataForKey("A"), PlistValue("systemLog value"));
    EXPECT_EQ(source.getDataForKey("Console"), PlistValue("No Information"));
    // The search has to begin at "C"; from the root, "Twice" would answer the sklInfo leaf.
    EXPECT_EQ(VTSKLSupportInfoContentDataSource::locateValueByKey("Twice", *source.getValueByKey("C"))->arrayValue()[1],
              PlistValue("vtnetmgrLog value"));
}

TEST_F(TreeTest, OrderWithoutEntryIsTheNodesKeysWithoutParent) {
    VTSKLSupportInfoContentDataSource source(tree);
    EXPECT_EQ(source.getOrderedChildItemsForItem("A"), (std::vector<std::string>{"Twice"}));
    EXPECT_EQ(source.numberOfChildrenOfItem("A"), 1u);
    EXPECT_EQ(source.numberOfChildrenOfItem("Console"), 0u);
    EXPECT_TRUE(source.isItemExpandable("B"));
    // Being a dictionary is not enough: a node without children cannot be expanded.
    EXPECT_FALSE(source.isItemExpandable("Empty"));
    EXPECT_FALSE(source.isItemExpandable("Console"));
    // Asking for the children of an unknown title raises, whereas getValueByKey() merely answers
    // nothing.
    EXPECT_EQ(raisedReason([&] { source.getOrderedChildItemsForItem("Missing"); }),
              "Fatal error. Item not found: Missing");
    // "A" has one child, so 0 is its only index; "Empty" has none, so even 0 raises.
    EXPECT_EQ(raisedReason([&] { source.child(1, "A"); }), "Unsupported index for the item A");
    EXPECT_EQ(raisedReason([&] { source.child(0, "Empty"); }), "Unsupported index for the item Empty");
}

TEST(VTSKLSupportInfoContentDataSourceTest, RawDataIsADictionaryPropertyListOfBoundedSize) {
    VTSKLSupportInfoContentDataSource source;
    const std::string bytes = source.getContentData();
    ASSERT_NE(bytes.find("<plist version=\"1.0\">"), std::string::npos);
    std::optional<VTSKLSupportInfoContentDataSource> read =
        VTSKLSupportInfoContentDataSource::initWithRawDataModel(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getContent(), source.getContent());
    const std::string array = PlistValue(PlistValue::Array{"x"}).toXml();
    // The value alone is 16 * 1024 * 1024 characters, and the markup around it comes on top.
    const std::string big = PlistValue(PlistValue::Dictionary{{"Log", std::string(16 * 1024 * 1024, 'x')}}).toXml();
    // Refused are a document cut off in the middle, a root that is no dictionary, an oversized one
    // and empty input. The message is cut to 40 characters so that a failure does not print 16
    // MiB.
    for (const std::string& refused : {std::string("<plist><dict><key>"), array, big, std::string()})
        EXPECT_FALSE(VTSKLSupportInfoContentDataSource::initWithRawDataModel(refused)) << refused.substr(0, 40);
}

}  // namespace
