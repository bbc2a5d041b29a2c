#pragma once
// Reply writers: the base that knows the client's descriptor, and the three replies the
// handlers leave for the command server (status alone, service id, statistics row).
#include "VTNetAbstractCommandSrv.h"

#include <QByteArray>

class VTNetAbstractReturnCommandSrv : public VTNetAbstractCommandSrv {
  public:
    // Takes the VTNetClient's descriptor, then walks its request.
    int addParam(void* client) override;
    void* getReturnValue() override { return nullptr; }

  protected:
    VTNetAbstractReturnCommandSrv() = default;
    explicit VTNetAbstractReturnCommandSrv(int socket) : socket_(socket) {}
    int sendRetCode(unsigned type, unsigned code, unsigned long value1, unsigned long value2 = 0);
    int sendRetCodeWithParam(unsigned type, unsigned code, unsigned long value1, const VTNetParam& param);
    int sendResponse(const QByteArray& message);

    int socket_ = -1;
};

class VTNetReturnStatusCommandSrv : public VTNetAbstractReturnCommandSrv {
  public:
    VTNetReturnStatusCommandSrv(int socket, unsigned type, unsigned code, unsigned long value1)
        : VTNetAbstractReturnCommandSrv(socket), type_(type), code_(code), value1_(value1) {}
    int addParam(void*) override { return 0; }
    int exec() override;

  private:
    unsigned type_;
    unsigned code_;
    unsigned long value1_;
};

class VTNetReturnSIDCommandSrv : public VTNetAbstractReturnCommandSrv {
  public:
    explicit VTNetReturnSIDCommandSrv(int socket, unsigned code = 0)
        : VTNetAbstractReturnCommandSrv(socket), code_(code) {}
    // Takes a NUL-terminated service id.
    int addParam(void* text) override;
    int exec() override;

  private:
    unsigned code_;
    QByteArray serviceId_;
};

class VTNetReturnRawDataCommandSrv : public VTNetAbstractReturnCommandSrv {
  public:
    struct Bytes {
        unsigned count;
        const void* bytes;
    };
    explicit VTNetReturnRawDataCommandSrv(int socket) : VTNetAbstractReturnCommandSrv(socket) {}
    // Takes a Bytes pair and copies the bytes.
    int addParam(void* bytes) override;
    int exec() override;

  private:
    QByteArray data_;
};
