#pragma once
// The application framework's named exception: a name ("NSException" for the framework's own
// failures) and a reason text.
#include <stdexcept>
#include <string>

namespace fnd {

class NSException : public std::runtime_error {
  public:
    NSException(std::string name, const std::string& reason) : std::runtime_error(reason), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    std::string reason() const { return what(); }
    [[noreturn]] static void raise(const std::string& reason) { throw NSException("NSException", reason); }

  private:
    std::string name_;
};

}  // namespace fnd
