#pragma once
// Reply writers: the base that knows the client's descriptor, the three replies the handlers
// leave for the command server (status alone, service id, statistics row), and the place in the
// client record where a handler leaves one.
#include "VTNetAbstractCommandSrv.h"

#include <QByteArray>
#include <QByteArrayView>

#include <type_traits>
#include <utility>
#include <variant>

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
    int sendResponse(QByteArrayView message);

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

// The reply writer a handler leaves for the server, held in place: leaving one allocates nothing.
class VTNetPendingReply {
  public:
    // Replaces the writer left before, if any.
    template <typename Writer, typename... Args>
    Writer& emplace(Args&&... args) {
        return writer_.emplace<Writer>(std::forward<Args>(args)...);
    }
    void reset() { writer_.emplace<std::monostate>(); }
    // The writer left, or null.
    vtnetmgr_command::VTNetAbstractCommand* get() {
        return std::visit(
            [](auto& writer) -> vtnetmgr_command::VTNetAbstractCommand* {
                if constexpr (std::is_same_v<std::decay_t<decltype(writer)>, std::monostate>)
                    return nullptr;
                else
                    return &writer;
            },
            writer_);
    }

  private:
    std::variant<std::monostate, VTNetReturnStatusCommandSrv, VTNetReturnSIDCommandSrv, VTNetReturnRawDataCommandSrv>
        writer_;
};
