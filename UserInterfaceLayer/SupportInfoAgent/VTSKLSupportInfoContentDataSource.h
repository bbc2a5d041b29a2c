#pragma once
// The tree of one support report and its display order. Inner nodes are dictionaries keyed by
// child titles (with an optional "_parent_" leaf); a leaf is [accessor name, value], whose value is
// "No Information" until gathered. Titles are unique, and every lookup goes by title.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PropertyList.h"
#include "VTSKLSupportInfoProtocol.h"

class VTSKLSupportInfoContentDataSource {
  public:
    static constexpr const char* kNoInformation = "No Information";
    static constexpr const char* kParentKey = "_parent_";
    static constexpr size_t kMaxDocumentSize = 16 * 1024 * 1024;

    // The folder of "support_info_model.plist" and "support_info_order.plist": the environment's
    // SKL_SUPPORTINFO_RESOURCES, else the agent bundle's Resources.
    static std::string resourcesFolder();

    // The tree of the model resource.
    VTSKLSupportInfoContentDataSource();
    // A copy of the given tree.
    explicit VTSKLSupportInfoContentDataSource(fnd::PlistValue dataModel);
    // The tree of XML property-list bytes; nothing (and a system-log line) when they do not parse
    // into a dictionary or exceed kMaxDocumentSize.
    static std::optional<VTSKLSupportInfoContentDataSource> initWithRawDataModel(std::string_view bytes);

    const fnd::PlistValue* getValueByKey(const std::string& title) const;
    // No title answers the root itself; a node's own keys are looked at before its child nodes.
    static const fnd::PlistValue* locateValueByKey(const std::string& title, const fnd::PlistValue& root);
    static const fnd::PlistValue* locateDictByKey(const std::string& title, const fnd::PlistValue& root);
    // A leaf's value, or the value of a node's "_parent_" leaf.
    std::optional<fnd::PlistValue> getDataForKey(const std::string& title) const;
    // Replaces a leaf's value; nothing happens for a node or an unknown title.
    void setData(fnd::PlistValue value, const std::string& title);

    void updateNode(fnd::PlistValue& leaf);
    void collectAllValuesFromRoot(fnd::PlistValue& node);
    void collectAllValues();

    // Child titles in display order; the empty title is the root. Raises for an unknown title.
    std::vector<std::string> getOrderedChildItemsForItem(const std::string& title) const;
    std::string child(size_t index, const std::string& item) const;
    bool isItemExpandable(const std::string& item) const;
    size_t numberOfChildrenOfItem(const std::string& item) const;
    std::optional<size_t> indexOfTopItem(const std::string& title) const;

    void setDelegate(VTSKLSupportInfoProtocol* delegate) { _delegate = delegate; }
    VTSKLSupportInfoProtocol* getDelegate() const { return _delegate; }
    const fnd::PlistValue& getContent() const { return contentModel; }
    std::string getContentData() const;

  private:
    VTSKLSupportInfoContentDataSource(fnd::PlistValue model, fnd::PlistValue order);
    fnd::PlistValue* locateLeaf(const std::string& title);

    fnd::PlistValue contentModel;
    fnd::PlistValue modelOrder;
    VTSKLSupportInfoProtocol* _delegate = nullptr;
};
