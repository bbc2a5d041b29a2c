#pragma once
// The connection side's one exception: the system's text of what failed, the failing part's
// error code (the keyed store's or the database engine's code; 0 where the text alone tells the
// failure) and a name where one is given ("NSException" for the framework's own failures).
// C interfaces and the daemon's answers turn it into their return codes.
#include <stdexcept>
#include <string>

namespace fnd {

class VTException : public std::runtime_error {
  public:
    explicit VTException(const std::string& text) : std::runtime_error(text) {}
    VTException(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
    VTException(std::string name, const std::string& reason) : std::runtime_error(reason), name_(std::move(name)) {}

    int code() const { return code_; }
    const std::string& name() const { return name_; }
    std::string reason() const { return what(); }

    [[noreturn]] static void raise(const std::string& reason) { throw VTException("NSException", reason); }

  private:
    std::string name_;
    int code_ = 0;
};

}  // namespace fnd
