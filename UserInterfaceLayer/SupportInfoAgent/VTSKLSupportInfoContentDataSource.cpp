/*
 * Holds a report's tree together with its display order, fills it through a delegate and answers
 * lookups by title. The tree comes from the model resource, a given value or the bytes of a saved
 * report; the order comes from the resource in each case. After setDelegate, collectAllValues
 * walks the tree and asks the delegate for each leaf that still reads "No Information", passing
 * the accessor name kept beside the value. Views then go through the ordered child titles and
 * fetch values by title, and getContentData turns the tree back into XML.
 */
#include "VTSKLSupportInfoContentDataSource.h"

#include <syslog.h>

#include <algorithm>
#include <utility>

#include "StandardFolders.h"
#include "VTException.h"

namespace {

// The shape alone marks a leaf, so arrays of another length are neither leaf nor node and the walk
// passes over them.
bool isLeaf(const fnd::PlistValue& value) { return value.isArray() && value.arrayValue().size() == 2; }

fnd::PlistValue resource(const std::string& name) {
    const std::string path = VTSKLSupportInfoContentDataSource::resourcesFolder() + "/" + name + ".plist";
    std::string error;
    std::optional<fnd::PlistValue> value = fnd::PlistValue::readFile(path, &error);
    if (!value || !value->isDictionary()) fnd::VTException::raise("Fatal error. Resource not readable: " + path);
    return std::move(*value);
}

std::vector<std::string> strings(const fnd::PlistValue& array) {
    std::vector<std::string> out;
    // Entries that are not strings are dropped, so the result can be shorter than the array.
    for (const fnd::PlistValue& item : array.arrayValue())
        if (item.isString()) out.push_back(item.stringValue());
    return out;
}

}  // namespace

std::string VTSKLSupportInfoContentDataSource::resourcesFolder() {
    return fnd::environmentSetting("SKL_SUPPORTINFO_RESOURCES", SKL_SUPPORTINFO_RESOURCES_DIR);
}

VTSKLSupportInfoContentDataSource::VTSKLSupportInfoContentDataSource(fnd::PlistValue model, fnd::PlistValue order)
    : contentModel(std::move(model)), modelOrder(std::move(order)) {}

VTSKLSupportInfoContentDataSource::VTSKLSupportInfoContentDataSource()
    : VTSKLSupportInfoContentDataSource(resource("support_info_model"), resource("support_info_order")) {}

// A given tree carries no order of its own, so it is shown in the order of the running agent's
// resource.
VTSKLSupportInfoContentDataSource::VTSKLSupportInfoContentDataSource(fnd::PlistValue dataModel)
    : VTSKLSupportInfoContentDataSource(std::move(dataModel), resource("support_info_order")) {}

std::optional<VTSKLSupportInfoContentDataSource> VTSKLSupportInfoContentDataSource::initWithRawDataModel(
    std::string_view bytes) {
    // The size message is set in advance because an oversized document skips the parser, which
    // would otherwise supply the text. Exactly 16 MiB still passes.
    std::string error = "the document is larger than 16 MiB";
    std::optional<fnd::PlistValue> tree;
    if (bytes.size() <= kMaxDocumentSize) tree = fnd::PlistValue::fromData(bytes, &error);
    if (tree && !tree->isDictionary()) {
        tree.reset();
        error = "the document is no dictionary";
    }
    if (!tree) {
        syslog(LOG_ERR, "Error read support info content: %s", error.c_str());
        return std::nullopt;
    }
    // This constructor also loads the order resource, so an unreadable one raises here even though
    // the document itself was good.
    return VTSKLSupportInfoContentDataSource(std::move(*tree));
}

// Searches depth first and returns the first match. It descends into dictionaries only, and a leaf
// is an array, so keys inside gathered values, such as "Version" in a section's data, are never
// mistaken for titles.
const fnd::PlistValue* VTSKLSupportInfoContentDataSource::locateValueByKey(const std::string& title,
                                                                           const fnd::PlistValue& root) {
    if (title.empty()) return &root;
    if (const fnd::PlistValue* value = root.find(title)) return value;
    for (const auto& [key, value] : root.dictValue())
        if (value.isDictionary())
            if (const fnd::PlistValue* hit = locateValueByKey(title, value)) return hit;
    return nullptr;
}

const fnd::PlistValue* VTSKLSupportInfoContentDataSource::locateDictByKey(const std::string& title,
                                                                          const fnd::PlistValue& root) {
    const fnd::PlistValue* value = locateValueByKey(title, root);
    return value && value->isDictionary() ? value : nullptr;
}

const fnd::PlistValue* VTSKLSupportInfoContentDataSource::getValueByKey(const std::string& title) const {
    return locateValueByKey(title, contentModel);
}

std::optional<fnd::PlistValue> VTSKLSupportInfoContentDataSource::getDataForKey(const std::string& title) const {
    const fnd::PlistValue* value = getValueByKey(title);
    // A node has no value itself, so its "_parent_" leaf takes its place; a node without one ends
    // in the empty answer below.
    if (value && value->isDictionary()) value = value->find(kParentKey);
    if (!value || !isLeaf(*value)) return std::nullopt;
    return value->arrayValue()[1];
}

fnd::PlistValue* VTSKLSupportInfoContentDataSource::locateLeaf(const std::string& title) {
    // Casting const away is sound because this method is not const and the value found lies in its
    // own contentModel.
    auto* value = const_cast<fnd::PlistValue*>(getValueByKey(title));
    return value && isLeaf(*value) && !title.empty() ? value : nullptr;
}

// The accessor name in the first cell stays. A value other than "No Information" set here also
// keeps updateNode from asking the delegate for this leaf later.
void VTSKLSupportInfoContentDataSource::setData(fnd::PlistValue value, const std::string& title) {
    if (fnd::PlistValue* leaf = locateLeaf(title)) leaf->arrayRef()[1] = std::move(value);
}

// Asks only while the value is still the placeholder. An empty answer leaves the placeholder in
// place, so another collection run tries that leaf again but keeps what was gathered before,
// including the values of an opened report.
void VTSKLSupportInfoContentDataSource::updateNode(fnd::PlistValue& leaf) {
    fnd::PlistValue::Array& cells = leaf.arrayRef();
    if (cells.size() != 2 || cells[1] != fnd::PlistValue(kNoInformation) || !_delegate) return;
    if (VTSKLSupportInfoProtocol::Answer answer = performAccessor(*_delegate, cells[0].stringValue()))
        cells[1] = std::move(*answer);
}

void VTSKLSupportInfoContentDataSource::collectAllValuesFromRoot(fnd::PlistValue& node) {
    if (isLeaf(node)) return updateNode(node);
    if (!node.isDictionary()) return;
    // The node's own leaf is filled before its children, and the loop skips its key. Otherwise a
    // leaf whose accessor answers nothing would be asked twice in one run.
    if (fnd::PlistValue* parent = node.find(kParentKey); parent && isLeaf(*parent)) updateNode(*parent);
    for (auto& [key, value] : node.dictRef())
        if (key != kParentKey) collectAllValuesFromRoot(value);
}

void VTSKLSupportInfoContentDataSource::collectAllValues() { collectAllValuesFromRoot(contentModel); }

std::vector<std::string> VTSKLSupportInfoContentDataSource::getOrderedChildItemsForItem(
    const std::string& title) const {
    // The node is looked up before the order, so a title that the order knows but this tree lacks
    // raises, and so does the title of a leaf.
    const fnd::PlistValue* node = locateDictByKey(title, contentModel);
    if (!node) fnd::VTException::raise("Fatal error. Item not found: " + title);
    // The root's list is filed under "/", as its title is empty. A list found is returned as it
    // stands, so a child added to the model under a listed node also needs an entry there to be
    // shown. Without a list the tree's own key order is used, minus "_parent_".
    if (const fnd::PlistValue* order = modelOrder.find(title.empty() ? "/" : title); order && order->isArray())
        return strings(*order);
    std::vector<std::string> keys;
    for (const auto& [key, value] : node->dictValue())
        if (key != kParentKey) keys.push_back(key);
    return keys;
}

std::string VTSKLSupportInfoContentDataSource::child(size_t index, const std::string& item) const {
    const std::vector<std::string> children = getOrderedChildItemsForItem(item);
    if (index >= children.size()) fnd::VTException::raise("Unsupported index for the item " + item);
    return children[index];
}

bool VTSKLSupportInfoContentDataSource::isItemExpandable(const std::string& item) const {
    const fnd::PlistValue* node = locateDictByKey(item, contentModel);
    return node && !node->dictValue().empty();
}

size_t VTSKLSupportInfoContentDataSource::numberOfChildrenOfItem(const std::string& item) const {
    // Leaves and unknown titles have to be caught here, because the ordered list raises for them;
    // a view can thus ask for the count of whatever item it shows.
    if (!locateDictByKey(item, contentModel)) return 0;
    return getOrderedChildItemsForItem(item).size();
}

std::optional<size_t> VTSKLSupportInfoContentDataSource::indexOfTopItem(const std::string& title) const {
    const std::vector<std::string> top = getOrderedChildItemsForItem("");
    auto it = std::find(top.begin(), top.end(), title);
    if (it == top.end()) return std::nullopt;
    return size_t(it - top.begin());
}

// The XML has the form that initWithRawDataModel reads back. It carries the accessor names and
// values, but neither the display order nor the delegate, which must be set anew after loading.
std::string VTSKLSupportInfoContentDataSource::getContentData() const { return contentModel.toXml(); }
