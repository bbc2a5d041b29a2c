#pragma once
// The application's desktop entry as the desktop reads it: the Exec line of one of its actions,
// split as the desktop splits it, with the program that the test runs in place of the installed one.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace desktopentry {

inline const QString kInstalledProgram = QStringLiteral("/usr/lib/skerrylink/skerrylink.app/Contents/MacOS/skerrylink");

// Empty when the entry or the action is missing.
inline QStringList actionCommand(const QString& entryPath, const QString& action, const QString& program) {
    QFile entry(entryPath);
    if (!entry.open(QIODevice::ReadOnly)) return {};
    bool inGroup = false;
    for (const QByteArray& raw : entry.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[')) inGroup = line == QStringLiteral("[Desktop Action %1]").arg(action);
        if (!inGroup || !line.startsWith(QLatin1String("Exec="))) continue;
        QStringList command = QProcess::splitCommand(line.mid(5));
        if (!command.isEmpty() && command.front() == kInstalledProgram) command.front() = program;
        return command;
    }
    return {};
}

}  // namespace desktopentry
