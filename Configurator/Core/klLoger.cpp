/*
 * Turns an entry into masked, time-stamped text, converts it to MacRoman, enciphers it and appends
 * it to the log file with a line end.
 */
#include "klLoger.h"

#include "App.h"
#include "Clock.h"
#include "ConfiguratorSettings.h"
#include "Encodings.h"
#include "GlobalsAndUtils.h"
#include "ModulUtils.h"
#include "RC4.h"
#include "SecretMask.h"
#include "Streams.h"
#include "Text.h"

namespace {

// Stores the default in the caller's member, so writing and clearing agree on the file.
QString defaultedName(QString& name) {
    if (name.isEmpty()) name = QStringLiteral("Tessaline.log");
    return name;
}

}  // namespace

void klLoger::writeToLog(const QString& text) {
    if (!kSwitchedOn) return;
    // The log file lives beside the other per-user files: the Resources folder of an installed
    // bundle is not writable.
    const rb::FolderItem file =
        ModulUtils::vtGetFolderItem(GlobalsAndUtils::Ordner_Specific + defaultedName(mLogfielename));
    // Counts tenths of a second: 2,500,000 microseconds after mStartTime gives 25.
    const double elapsed = (double(rb::Clock::Active().Microseconds()) - App::mStartTime) / 100000.0;
    const QString plain = rb::Str(elapsed) + QStringLiteral(": ") + SecretMask::maskSecrets(text);
    // A new cipher per entry restarts the keystream, so a record can be deciphered without the
    // ones before it.
    RC4 cipher(ConfiguratorSettings::LogKey());
    rb::TextOutputStream out =
        file.Exists() ? file.AppendToTextFile() : file.CreateTextFile(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.WriteBytes(cipher.crypt(rb::ConvertEncoding(plain, rb::TextEncoding::MacRoman)));
    out.WriteLine(QString());
    out.Close();
}

// Works whatever kSwitchedOn says.
void klLoger::clearLogfile() {
    const rb::FolderItem file =
        ModulUtils::vtGetFolderItem(GlobalsAndUtils::Ordner_Specific + defaultedName(mLogfielename));
    if (!file.IsNil() && file.Exists()) file.Delete();
}
