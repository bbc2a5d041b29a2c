#pragma once
// Runs a program with an argument vector (never through a command interpreter) and
// collects what it writes and its exit code.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rb {

class Shell {
 public:
  // Exit codes that are not the program's own.
  static constexpr int NotStarted = 127;  // the program is missing or not executable
  static constexpr int TimedOut = -1;     // killed after TimeOut
  static constexpr int Crashed = -2;      // ended by a signal

  // Milliseconds to wait for the program; negative waits without limit.
  int TimeOut = -1;

  // Runs program (a path, or a name looked up in PATH) to its end. input goes to its
  // standard input, which is where secrets belong.
  void Execute(const QString& program, const QStringList& arguments = {}, const QByteArray& input = {});
  // Standard output followed by standard error, as UTF-8 text; for a program that
  // could not run, the reason.
  QString Result() const;
  QByteArray ResultBytes() const { return mResult; }
  int ErrorCode() const { return mErrorCode; }

 private:
  QByteArray mResult;
  int mErrorCode = 0;
};

}  // namespace rb
