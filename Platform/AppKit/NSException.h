#pragma once
// The application framework's named exception: raised with a reason, caught where an event
// or a drawing of the toolkit would otherwise let it end the program.
#include <QString>
#include <functional>
#include <stdexcept>

namespace appkit {

class NSException : public std::runtime_error {
  public:
    explicit NSException(const QString& reason) : std::runtime_error(reason.toStdString()) {}
    static const char* name() { return "NSException"; }
    QString reason() const { return QString::fromStdString(what()); }
};

[[noreturn]] void raise(const QString& reason);

// Runs `work`; an NSException it raises is logged ("NSException: <reason>") and stops there.
// Returns false when one was raised.
bool catchAtBoundary(const std::function<void()>& work);

}  // namespace appkit
