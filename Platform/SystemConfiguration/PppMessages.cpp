#include "PppMessages.h"

#include "StandardFolders.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sc {

std::string encodePppMessage(const PppMessageHeader& header, const std::string& data) {
    PppMessageHeader h = header;
    h.length = uint32_t(data.size());
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    return out + data;
}

PppMessageHeader decodePppHeader(const char* bytes) {
    PppMessageHeader h;
    std::memcpy(&h, bytes, sizeof h);
    return h;
}

bool writeAll(int fd, const void* data, std::size_t length) {
    auto p = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t n = ::send(fd, p, length, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        length -= std::size_t(n);
    }
    return true;
}

bool readExactly(int fd, void* data, std::size_t length) {
    auto p = static_cast<char*>(data);
    while (length > 0) {
        ssize_t n = ::read(fd, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        length -= std::size_t(n);
    }
    return true;
}

std::optional<PppReply> pppExchange(int fd, const PppMessageHeader& request, const std::string& data) {
    if (fd < 0) return std::nullopt;
    const std::string message = encodePppMessage(request, data);
    if (!writeAll(fd, message.data(), message.size())) return std::nullopt;
    char head[kPppHeaderSize];
    if (!readExactly(fd, head, sizeof head)) return std::nullopt;
    PppReply reply{decodePppHeader(head), {}};
    if (reply.header.length > kPppMaxData) return std::nullopt;
    reply.data.resize(reply.header.length);
    if (!readExactly(fd, reply.data.data(), reply.data.size())) return std::nullopt;
    return reply;
}

std::string pppControllerPath() { return fnd::systemPath("/var/run/pppconfd"); }

int connectToPppController() {
    const std::string path = pppControllerPath();
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

}  // namespace sc
