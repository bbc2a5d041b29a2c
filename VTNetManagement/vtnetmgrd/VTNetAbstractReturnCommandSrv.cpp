/*
 * Encodes replies as a fixed-size header, alone or followed by one parameter record, and writes
 * them to the client's descriptor. A reply left for later gets its data through its constructor or
 * addParam, and its exec sends it; both send helpers end in sendResponse. The exec methods drop
 * the write's result and return 0, so a failed send does not show there.
 */
#include "VTNetAbstractReturnCommandSrv.h"

#include "VTCommandManager.h"
#include "VTNetClient.h"

int VTNetAbstractReturnCommandSrv::addParam(void* client) {
    socket_ = static_cast<VTNetClient*>(client)->socket;
    return VTNetAbstractCommandSrv::addParam(client);
}

int VTNetAbstractReturnCommandSrv::sendRetCode(unsigned type, unsigned code, unsigned long value1,
                                               unsigned long value2) {
    VTNetMsg h;
    // The casts cut the type to 16 bits and the values to 32, so a larger unsigned long loses its
    // high bits.
    h.messageType = uint16_t(type);
    h.returnCode = code;
    h.value1 = uint32_t(value1);
    h.value2 = uint32_t(value2);
    char message[VTNetMsg::HeaderSize];
    h.encodeInto(message);
    return sendResponse(QByteArrayView(message, VTNetMsg::HeaderSize));
}

int VTNetAbstractReturnCommandSrv::sendRetCodeWithParam(unsigned type, unsigned code, unsigned long value1,
                                                        const VTNetParam& param) {
    VTNetMsg h;
    h.messageType = uint16_t(type);
    h.returnCode = code;
    h.value1 = uint32_t(value1);
    return sendResponse(h.withPayload(param.bytes()));
}

int VTNetAbstractReturnCommandSrv::sendResponse(QByteArrayView message) {
    return VTCommandManager::writeN(socket_, message.constData(), int(message.size()));
}

int VTNetReturnStatusCommandSrv::exec() {
    sendRetCode(type_, code_, value1_);
    return 0;
}

int VTNetReturnSIDCommandSrv::addParam(void* text) {
    serviceId_ = QByteArray(static_cast<const char*>(text));
    return 0;
}

int VTNetReturnSIDCommandSrv::exec() {
    sendRetCodeWithParam(VTNetMsgReply, code_, 0, VTNetParam(VTNetParamServiceID, serviceId_, 0));
    return 0;
}

int VTNetReturnRawDataCommandSrv::addParam(void* bytes) {
    const auto* pair = static_cast<const Bytes*>(bytes);
    // The count sets the length, so zero bytes inside the data are kept, and the copy lets the
    // caller's buffer go before exec.
    data_ = QByteArray(static_cast<const char*>(pair->bytes), qsizetype(pair->count));
    return 0;
}

int VTNetReturnRawDataCommandSrv::exec() {
    sendRetCodeWithParam(VTNetMsgReply, 0, 0, VTNetParam(VTNetParamRawData, data_, 0));
    return 0;
}
