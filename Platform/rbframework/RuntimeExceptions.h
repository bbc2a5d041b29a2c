/*
 * Defines a common exception base and a family of empty subclasses stamped out by one macro. The
 * subclasses add no state, so a handler can catch one kind by its type or the whole family as
 * RuntimeException, or as std::exception through what().
 */
#pragma once
// The configurator's run-time error classes: each carries an error number and a message.
#include <QByteArray>
#include <QString>
#include <exception>

namespace rb {

class RuntimeException : public std::exception {
 public:
  explicit RuntimeException(const QString& message = {}, int errorNumber = 0);
  int ErrorNumber() const { return mErrorNumber; }
  const QString& Message() const { return mMessage; }
  void SetErrorNumber(int number) { mErrorNumber = number; }
  void SetMessage(const QString& message);
  // The pointer refers to mWhat's own buffer, so it holds until SetMessage is called or the
  // exception is destroyed. Converting here instead would return a pointer into a temporary.
  const char* what() const noexcept override { return mWhat.constData(); }

 private:
  QString mMessage;
  int mErrorNumber;
  QByteArray mWhat;
};

// The constructor is spelled out so that each class takes the same optional message and number;
// the macro is undefined after the list to keep it out of including files.
#define RB_RUNTIME_EXCEPTION(Name)                                                                              \
  class Name : public RuntimeException {                                                                        \
   public:                                                                                                      \
    explicit Name(const QString& message = {}, int errorNumber = 0) : RuntimeException(message, errorNumber) {} \
  };

RB_RUNTIME_EXCEPTION(NilObjectException)
RB_RUNTIME_EXCEPTION(OutOfBoundsException)
RB_RUNTIME_EXCEPTION(TypeMismatchException)
RB_RUNTIME_EXCEPTION(KeyNotFoundException)
RB_RUNTIME_EXCEPTION(IllegalCastException)
RB_RUNTIME_EXCEPTION(UnsupportedFormatException)
RB_RUNTIME_EXCEPTION(OutOfMemoryException)
RB_RUNTIME_EXCEPTION(RegExException)
RB_RUNTIME_EXCEPTION(ShellNotAvailableException)
RB_RUNTIME_EXCEPTION(ShellNotRunningException)
RB_RUNTIME_EXCEPTION(StackOverflowException)
RB_RUNTIME_EXCEPTION(IOException)

#undef RB_RUNTIME_EXCEPTION

}  // namespace rb
