#include "SerialPortResolver.h"

#include "SerialPortList.h"
#include "SerialPortNames.h"
#include "StandardFolders.h"

#include <QFileInfo>
#include <QtDebug>

#include <sys/stat.h>

namespace serialclock {

namespace {

bool PlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1String("..")) && SerialPortNames::Sanitise(name) == name;
}

bool CharacterDevice(const QString& path) {
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

std::optional<SerialPortDescriptor> SerialPortResolver::Resolve(const QString& name) {
    if (!PlainName(name)) {
        qWarning("Serial ports: a port name with path or control characters is refused");
        return std::nullopt;
    }
    const QString link = QString::fromStdString(fnd::systemPath("/dev/cu." + name.toStdString()));
    const QString node = QFileInfo(link).canonicalFilePath();
    if (!node.isEmpty() && CharacterDevice(node)) return SerialPortDescriptor::OnNode(name, node);
    for (SerialPortDescriptor& port : SerialPortList::Read())
        if (port.Name == name) return port;
    return std::nullopt;
}

}  // namespace serialclock
