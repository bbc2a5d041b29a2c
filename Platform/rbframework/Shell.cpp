#include "Shell.h"

#include <QProcess>

namespace rb {

void Shell::Execute(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    result_.clear();
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        errorCode_ = NotStarted;
        result_ = QStringLiteral("%1: %2").arg(program, process.errorString()).toUtf8();
        return;
    }
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(TimeOut < 0 ? -1 : TimeOut);
    if (!finished) {
        process.kill();
        process.waitForFinished(-1);
    }
    result_ = process.readAllStandardOutput() + process.readAllStandardError();
    if (!finished)
        errorCode_ = TimedOut;
    else
        errorCode_ = process.exitStatus() == QProcess::CrashExit ? Crashed : process.exitCode();
}

QString Shell::Result() const { return QString::fromUtf8(result_); }

}  // namespace rb
