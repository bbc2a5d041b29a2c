#include "TranslatorBundle.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace attranslators {

std::string TranslatorBundle::CodePath(const std::string& folder, const std::string& name) {
    return folder + "/" + name + ".bundle/Contents/MacOS/" + name + ".so";
}

std::unique_ptr<TranslatorBundle> TranslatorBundle::Load(const std::string& folder, const std::string& name,
                                                         std::string& error) {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        error = "not a bundle name: " + name;
        return nullptr;
    }
    const std::string path = CodePath(folder, name);
    // The file checked is the file loaded: it is opened once and loaded through its descriptor,
    // which stays open while the bundle is loaded (the loader knows a loaded object by its name,
    // so no other bundle may come by the same descriptor name meanwhile).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & (S_IWGRP | S_IWOTH))) {
        ::close(fd);
        error = path + ": not a regular file, or writable by its group or others";
        return nullptr;
    }
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
    void* handle = ::dlopen(byDescriptor.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        ::close(fd);
        const char* why = ::dlerror();
        error = path + ": " + (why ? why : "does not load");
        return nullptr;
    }
    return std::unique_ptr<TranslatorBundle>(new TranslatorBundle(name, handle, fd));
}

TranslatorBundle::~TranslatorBundle() {
    ::dlclose(mHandle);
    ::close(mFd);
}

void* TranslatorBundle::Symbol(const std::string& symbol) const { return ::dlsym(mHandle, symbol.c_str()); }

VTATOutFunction TranslatorBundle::Out(const std::string& command) const {
    return Symbol("i" + command) ? reinterpret_cast<VTATOutFunction>(Symbol("o" + command)) : nullptr;
}

VTATInFunction TranslatorBundle::In(const std::string& command) const {
    return Symbol("o" + command) ? reinterpret_cast<VTATInFunction>(Symbol("i" + command)) : nullptr;
}

}  // namespace attranslators
