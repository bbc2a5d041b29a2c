/*
 * Keeps the message and its UTF-8 copy in step, at construction and on later changes.
 */
#include "RuntimeExceptions.h"

namespace rb {

RuntimeException::RuntimeException(const QString& message, int errorNumber)
    : mMessage(message), mErrorNumber(errorNumber), mWhat(message.toUtf8()) {}

void RuntimeException::SetMessage(const QString& message) {
  mMessage = message;
  mWhat = message.toUtf8();
}

}  // namespace rb
