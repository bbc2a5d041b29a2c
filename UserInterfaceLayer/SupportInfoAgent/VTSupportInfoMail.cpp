/*
 * Builds a MIME mail around a zipped report and passes it to an external program. Sending reads
 * the archive, builds the message and pipes it to the configured mail program; if that run does
 * not succeed, a second program is started from a template, with the values as arguments. Both
 * attempts go through one helper, and an empty argument list counts as a failed run, so a missing
 * program or template needs no check of its own.
 */
#include "VTSupportInfoMail.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include "VTSKLSupportInfoContentDataSource.h"
#include "VTSKLSupportInfoSettings.h"

namespace {

// Milliseconds, so a started program gets two minutes to finish.
constexpr int kMailProgramTimeout = 120000;

// Cuts the base64 text into lines of at most 76 characters, each ended by CRLF: 60 bytes encode to
// 80 characters, giving lines of 76 and 4. Empty input gives an empty string.
std::string base64Lines(const std::string& bytes) {
    const QByteArray encoded = QByteArray::fromStdString(bytes).toBase64();
    std::string out;
    for (qsizetype at = 0; at < encoded.size(); at += 76) out += encoded.mid(at, 76).toStdString() + "\r\n";
    return out;
}

// True only if the program starts, ends normally within the time limit and exits with 0. On a
// timeout the QProcess destructor kills the program.
bool run(const std::vector<std::string>& argv, const std::string& input) {
    if (argv.empty()) return false;
    QStringList arguments;
    for (size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QString::fromStdString(argv[0]), arguments);
    if (!process.waitForStarted()) return false;
    process.write(input.data(), qint64(input.size()));
    // Signals end of input; a program that reads its input to the end would otherwise wait until
    // the timeout.
    process.closeWriteChannel();
    return process.waitForFinished(kMailProgramTimeout) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The template's arguments with the values in place; nothing when the template is missing.
std::vector<std::string> fallbackArguments(const std::string& description, const std::string& archivePath,
                                           const std::vector<std::string>& to) {
    QFile file(QString::fromStdString(VTSKLSupportInfoContentDataSource::resourcesFolder() +
                                      "/deliver_support_info_format.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The order here decides which placeholder line gets which value.
    const std::vector<std::vector<std::string>> values{{description}, {archivePath}, to};
    size_t next = 0;
    std::vector<std::string> argv;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (line != "%@") {
            argv.push_back(line.toStdString());
        } else if (next < values.size()) {
            // With two recipients the third placeholder becomes two arguments; with none it
            // disappears. Placeholders after the third are dropped.
            argv.insert(argv.end(), values[next].begin(), values[next].end());
            ++next;
        }
    }
    return argv;
}

}  // namespace

std::vector<std::string> VTSupportInfoMail::recipients() {
    std::vector<std::string> to;
    for (const char* key : {"SupportInfoMailAddress", "SupportMailAddress"}) {
        const std::string address = VTSKLSupportInfoSettings::value(key);
        // Unset addresses are skipped, so the list may be empty; the same address in both settings
        // appears twice.
        if (!address.empty()) to.push_back(address);
    }
    return to;
}

std::vector<std::string> VTSupportInfoMail::mailProgram() {
    std::string command = VTSKLSupportInfoSettings::value("MailProgram");
    // With -t sendmail takes the recipients from the To header of the message, and -oi keeps a
    // line holding a single dot from ending the input.
    if (command.empty() && QFileInfo("/usr/sbin/sendmail").isExecutable()) command = "/usr/sbin/sendmail -t -oi";
    std::vector<std::string> argv;
    for (const QString& word : QProcess::splitCommand(QString::fromStdString(command)))
        argv.push_back(word.toStdString());
    return argv;
}

std::string VTSupportInfoMail::buildMessage(const std::vector<std::string>& to, const std::string& description,
                                            const std::string& attachmentName, const std::string& attachment) {
    std::string recipientList;
    for (const std::string& address : to) recipientList += (recipientList.empty() ? "" : ", ") + address;
    // The underscores are not in the base64 alphabet, so no encoded line can match the boundary.
    const std::string boundary = "=_skl_" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
    std::string message = "To: " + recipientList + "\r\nSubject: " + kSubject +
                          "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" + boundary +
                          "\"\r\n\r\n";
    message += "--" + boundary +
               "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
               base64Lines(kBodyStart + description + "\n\n");
    message += "--" + boundary + "\r\nContent-Type: application/zip; name=\"" + attachmentName +
               "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" +
               attachmentName + "\"\r\n\r\n" + base64Lines(attachment);
    return message + "--" + boundary + "--\r\n";
}

VTSupportInfoMail::Delivery VTSupportInfoMail::sendByMailSupportInfoFile(const std::string& archivePath,
                                                                         const std::vector<std::string>& to,
                                                                         const std::string& description) {
    QFile archive(QString::fromStdString(archivePath));
    if (!archive.open(QIODevice::ReadOnly)) return Delivery::Failed;
    const std::string bytes = archive.readAll().toStdString();
    const std::string name = QFileInfo(archive).fileName().toStdString();
    if (run(mailProgram(), buildMessage(to, description, name, bytes))) return Delivery::Sent;
    // This program gets the archive's path instead of its bytes, and nothing on its input. Its
    // exit code 0 shows only that it took the arguments, hence the separate result.
    if (run(fallbackArguments(description, archivePath, to), {})) return Delivery::HandedToMailProgram;
    return Delivery::Failed;
}
