// One parameter record as it arrived, read by every record codec of the command handlers and the
// client's command objects, and the string arrays they split. Reads never go past the record's
// bytes; what a codec writes, the matching reader gives back.
#include "VTNetAbstractCommand.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using vtnetmgr_command::VTNetAbstractCommand;

namespace {

bool isSeparator(char c) { return c == ',' || c == ':' || c == ';' || c == '\0'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const VTNetParam record = VTNetParam::fromBytes(input);
    const QByteArray text = VTNetAbstractCommand::param2String(record);
    if (text.size() > std::max<qsizetype>(0, input.size() - VTNetParam::HeadSize) ||
        text != VTNetAbstractCommand::param2Data(record))
        __builtin_trap();
    (void)VTNetAbstractCommand::param2StringRef(record);
    if (VTNetAbstractCommand::param2NumberRef(record) != int32_t(VTNetAbstractCommand::param2Number(record)))
        __builtin_trap();

    // The handlers set fields of records that arrived; a record too short for them grows.
    VTNetParam edited = record;
    edited.setId(7);
    edited.setRecordSize(uint32_t(input.size()));
    if (edited.id() != 7 || edited.recordSize() != uint32_t(input.size()) ||
        edited.bytes().size() < VTNetParam::HeadSize)
        __builtin_trap();

    if (VTNetAbstractCommand::param2String(VTNetAbstractCommand::string2Param(input)) != input ||
        VTNetAbstractCommand::param2Data(VTNetAbstractCommand::data2Param(input.constData(), uint(input.size()))) !=
            input ||
        VTNetAbstractCommand::param2Number(VTNetAbstractCommand::number2Param(record.number())) != record.number())
        __builtin_trap();

    const uint32_t count = input.isEmpty() ? 0 : uint8_t(input[0]) % 8;
    const QList<QByteArray> items = VTNetSplitStringArray(input, count);
    if (count > 0 && uint32_t(items.size()) > count) __builtin_trap();
    for (const QByteArray& item : items)
        if (item.isEmpty() || std::any_of(item.begin(), item.end(), isSeparator)) __builtin_trap();
    const VTNetParam array = VTNetAbstractCommand::stringArray2Param(input, count);
    if (VTNetAbstractCommand::param2String(array) != input || VTNetAbstractCommand::param2Number(array) != count)
        __builtin_trap();
    return 0;
}
