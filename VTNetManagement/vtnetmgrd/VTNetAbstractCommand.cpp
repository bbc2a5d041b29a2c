/*
 * Packs text, bytes and numbers into message records and reads them back, with content in the data
 * part and a value or count in the number part.
 */
#include "VTNetAbstractCommand.h"

namespace vtnetmgr_command {

VTNetParam VTNetAbstractCommand::string2Param(const QByteArray& text) { return VTNetParam(0, text, 0); }

VTNetParam VTNetAbstractCommand::data2Param(const void* bytes, unsigned int n) {
    return VTNetParam(0, QByteArray(static_cast<const char*>(bytes), qsizetype(n)), 0);
}

// Only the low 32 bits are kept where unsigned long is wider.
VTNetParam VTNetAbstractCommand::number2Param(unsigned long number) { return VTNetParam(0, {}, uint32_t(number)); }

VTNetParam VTNetAbstractCommand::stringArray2Param(const QByteArray& text, unsigned long count) {
    return VTNetParam(0, text, uint32_t(count));
}

QByteArray VTNetAbstractCommand::param2String(const VTNetParam& param) { return param.data(); }

uint32_t VTNetAbstractCommand::param2Number(const VTNetParam& param) { return param.number(); }

QByteArray VTNetAbstractCommand::param2Data(const VTNetParam& param) { return param.data(); }

// Text ends at the first NUL or at the record's size: "ab", a NUL and two more bytes give "ab".
QString VTNetAbstractCommand::param2StringRef(const VTNetParam& param) {
    const QByteArray data = param.data();
    return QString::fromUtf8(data.constData(), qstrnlen(data.constData(), uint(data.size())));
}

// Rereads the same 32 bits as signed, so 0xFFFFFFFF becomes -1.
int32_t VTNetAbstractCommand::param2NumberRef(const VTNetParam& param) { return int32_t(param.number()); }

}  // namespace vtnetmgr_command
