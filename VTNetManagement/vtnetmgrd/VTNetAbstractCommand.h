#pragma once
// Record codecs shared by the daemon's command handlers and the client's command objects.
#include "VTNetMsg.h"

#include <QString>

namespace vtnetmgr_command {

class VTNetAbstractCommand {
  public:
    VTNetAbstractCommand() = default;
    VTNetAbstractCommand(const VTNetAbstractCommand&) = delete;
    VTNetAbstractCommand& operator=(const VTNetAbstractCommand&) = delete;
    virtual ~VTNetAbstractCommand() = default;

    virtual int addParam(void* record) = 0;
    virtual int exec() = 0;
    virtual void* getReturnValue() = 0;

    // New records; id, number and size are 0 unless said otherwise (the caller sets the id).
    static VTNetParam string2Param(const QByteArray& text);
    static VTNetParam data2Param(const void* bytes, unsigned int n);
    static VTNetParam number2Param(unsigned long number);
    static VTNetParam stringArray2Param(const QByteArray& text, unsigned long count);

    static QByteArray param2String(const VTNetParam& param);
    static uint32_t param2Number(const VTNetParam& param);
    static QByteArray param2Data(const VTNetParam& param);
    static QString param2StringRef(const VTNetParam& param);
    static int32_t param2NumberRef(const VTNetParam& param);
};

}  // namespace vtnetmgr_command
