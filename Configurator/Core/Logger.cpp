/*
 * Sends an entry to the log window, with the logger's name in front, and to the log file, without
 * it. addEntry looks at the public switches on each call, so they may change between entries.
 * Status remembers that this logger has already shown the window.
 */
#include "Logger.h"

#include "ConfiguratorSettings.h"
#include "Encodings.h"
#include "ListBox.h"
#include "LoggerWin.h"
#include "ModulUtils.h"
#include "RbAssert.h"
#include "Streams.h"

Logger::Logger(const QString& name) : extFileName(QStringLiteral("Log.txt")), cName(name + QStringLiteral(": ")) {
    RbAssert::isNotNil(&name);
    RbAssert::isNotEqual(name, QString());
    init(ConfiguratorSettings::LoggerKey());
}

void Logger::addEntry(const QString& text) {
    RbAssert::isNotNil(&text);
    if (showInGui) {
        if (Status == 0) {
            Status = 1;
            LoggerWin::Get().Show();
        }
        rb::ListBox& list = *LoggerWin::Get().ListBox1;
        list.AddRow(cName + text);
        list.Refresh();
        list.SetScrollPosition(list.ScrollPosition() + 1);
        LoggerWin::Get().Refresh();
    }
    QByteArray line = rb::ConvertEncoding(text, rb::TextEncoding::MacRoman);
    // Enciphering follows the conversion because it works on bytes; it also runs with writeToFile
    // off, so such entries still advance the keystream.
    if (CryptEnabled) line = crypt(line);
    if (writeToFile) {
        const rb::FolderItem file = ModulUtils::vtGetFolderItem(extFileName);
        rb::TextOutputStream out = file.Exists() ? file.AppendToTextFile() : file.CreateTextFile();
        out.WriteBytes(line);
        // Adds the line end after the entry's bytes, so it stays unenciphered.
        out.WriteLine(QString());
        out.Close();
    }
}

QString Logger::plain(const QString& text) {
    QString result = text;
    // The replacements hold no character below 33, so later passes leave them alone; a tab becomes
    // "[/9]".
    for (int code = 0; code <= 32; ++code) result.replace(QChar(code), QStringLiteral("[/%1]").arg(code));
    return result;
}
