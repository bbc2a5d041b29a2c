#include "RuntimeExceptions.h"

namespace rb {

RuntimeException::RuntimeException(const QString& message, int errorNumber)
    : message_(message), errorNumber_(errorNumber), what_(message.toUtf8()) {}

void RuntimeException::SetMessage(const QString& message)
{
    message_ = message;
    what_ = message.toUtf8();
}

}  // namespace rb
