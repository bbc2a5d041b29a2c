/*
 * Finds the device node behind a port name and forms the file name that stands for that name.
 * Resolve() refuses unfit names first, then follows the link given by LinkPath(), and falls back
 * to a new reading of the port list. FileName() encodes the name byte by byte, so the link path
 * stays within one directory entry.
 */
#include "SerialPortResolver.h"

#include "SerialPortList.h"
#include "SerialPortNames.h"
#include "StandardFolders.h"

#include <QFileInfo>
#include <QtDebug>

#include <sys/stat.h>

namespace serialclock {

namespace {

// ASCII alone: a byte of a longer UTF-8 sequence is never plain, whatever the locale says.
bool Plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

bool CharacterDevice(const QString& path) {
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

std::optional<SerialPortDescriptor> SerialPortResolver::Resolve(const QString& name) {
    if (!IsPortName(name)) {
        qWarning("Serial ports: a port name with path or control characters is refused");
        return std::nullopt;
    }
    // The canonical path is empty when the link is absent or dangling, which leads on to the port
    // list.
    const QString node = QFileInfo(LinkPath(name)).canonicalFilePath();
    if (!node.isEmpty() && CharacterDevice(node)) return SerialPortDescriptor::OnNode(name, node);
    // Read() does not replace the reading behind Count() and Port(), so indices held elsewhere
    // keep their meaning.
    for (SerialPortDescriptor& port : SerialPortList::Read())
        if (port.Name == name) return port;
    return std::nullopt;
}

bool SerialPortResolver::IsPortName(const QString& name) {
    return !name.isEmpty() && SerialPortNames::Sanitise(name) == name;
}

QString SerialPortResolver::FileName(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool leading = i == 0 && (c == '-' || c == '.');
        const bool dotAfterDot = c == '.' && i > 0 && bytes[i - 1] == '.';
        // "+" is not plain and becomes "+2B", which keeps encoded names distinct. "a..b" gives
        // "a.+2Eb", and "RC HSDPA" gives "RC+20HSDPA".
        if (Plain(c) && !leading && !dotAfterDot)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("+%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString SerialPortResolver::LinkPath(const QString& name) {
    return QString::fromStdString(fnd::systemPath("/dev/cu." + FileName(name).toStdString()));
}

}  // namespace serialclock
