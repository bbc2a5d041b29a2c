#pragma once
// One AT translator bundle, loaded from <folder>/<name>.bundle/Contents/MacOS/<name>.so with its
// own symbol scope. Code is loaded only from a regular file that neither its group nor others
// may write.
#include "VTATTypes.h"

#include <memory>
#include <string>

namespace attranslators {

class TranslatorBundle {
public:
    // Loads the bundle; none, with `error` saying why, when it is missing, may be written by
    // others or does not load.
    static std::unique_ptr<TranslatorBundle> Load(const std::string& folder, const std::string& name, std::string& error);
    ~TranslatorBundle();
    TranslatorBundle(const TranslatorBundle&) = delete;
    TranslatorBundle& operator=(const TranslatorBundle&) = delete;

    const std::string& Name() const { return mName; }
    // The exported symbol, or none.
    void* Symbol(const std::string& symbol) const;
    // The o- and i-function of a command ("ETSI_SIGNAL_STRENGTH"); none unless both are exported.
    VTATOutFunction Out(const std::string& command) const;
    VTATInFunction In(const std::string& command) const;

    // Where the bundle's code lies in `folder`.
    static std::string CodePath(const std::string& folder, const std::string& name);

private:
    TranslatorBundle(std::string name, void* handle, int fd) : mName(std::move(name)), mHandle(handle), mFd(fd) {}
    std::string mName;
    void* mHandle;
    int mFd;
};

}  // namespace attranslators
