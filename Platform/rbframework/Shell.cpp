/*
 * Runs one program synchronously, blocking the caller until it ends or is killed, and keeps its
 * output and one code for either outcome.
 */
#include "Shell.h"

#include <QProcess>

namespace rb {

void Shell::Execute(const QString& program, const QStringList& arguments, const QByteArray& input) {
  mResult.clear();
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, arguments);
  if (!process.waitForStarted(-1)) {
    mErrorCode = NotStarted;
    mResult = QStringLiteral("%1: %2").arg(program, process.errorString()).toUtf8();
    return;
  }
  if (!input.isEmpty()) process.write(input);
  // Signals end of input; a program that reads standard input to its end would otherwise keep
  // waiting.
  process.closeWriteChannel();
  const bool finished = process.waitForFinished(TimeOut < 0 ? -1 : TimeOut);
  if (!finished) {
    process.kill();
    // Waits for the kill to take effect, so output written before it is still collected below.
    process.waitForFinished(-1);
  }
  mResult = process.readAllStandardOutput() + process.readAllStandardError();
  if (!finished)
    mErrorCode = TimedOut;
  else
    mErrorCode = process.exitStatus() == QProcess::CrashExit ? Crashed : process.exitCode();
}

QString Shell::Result() const { return QString::fromUtf8(mResult); }

}  // namespace rb
