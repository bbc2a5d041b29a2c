// Support reports from outside (the agent is the desktop's handler for their type): any bytes are
// read or refused, and the outline of what is read is built or refused, without a crash.
#include "VTSKLSupportInfoContentDataSource.h"
#include "VTSKLSupportInfoOutlineModel.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Every row as the outline view asks it.
void visit(const VTSKLSupportInfoOutlineModel& model, const QModelIndex& parent) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (model.parent(index) != parent) __builtin_trap();
        (void)model.data(index, Qt::DisplayRole);
        (void)model.indexOfTitle(model.titleOf(index));
        visit(model, index);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<VTSKLSupportInfoContentDataSource> content = VTSKLSupportInfoContentDataSource::initWithRawDataModel(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!content) return 0;
    const VTSKLSupportInfoOutlineModel model(*content);
    if (!model.refusal().empty() && model.rowCount() != 0) __builtin_trap();
    visit(model, {});
    return 0;
}
