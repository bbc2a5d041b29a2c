#include "SerialPortList.h"

#include "SerialPortNames.h"
#include "UdevSerialPorts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <memory>

namespace serialclock {

namespace {

struct State {
    std::optional<std::vector<SerialPortDescriptor>> injected;
    std::optional<std::vector<SerialPortDescriptor>> reading;
};

State& Module() {
    static State state;
    return state;
}

// An absolute device path without ".." and without control characters.
bool PlainPath(const QString& path) {
    if (!path.startsWith(QLatin1Char('/')) || path.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return false;
    return std::none_of(path.begin(), path.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// udev walks sysfs for every tty of the system, which a busy machine can stretch to hundreds of
// milliseconds. On the GUI thread the walk runs on a worker while the event loop goes on, user
// input held back as in every blocking wait.
std::vector<SerialPortDescriptor> UdevPorts() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return UdevSerialPorts::List(SerialPortNames::Shipped());
    std::vector<SerialPortDescriptor> ports;
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(
        QThread::create([&ports] { ports = UdevSerialPorts::List(SerialPortNames::Shipped()); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends when the application quits meanwhile.
    worker->wait();
    return ports;
}

}  // namespace

int SerialPortList::Count() {
    Module().reading = Read();
    return static_cast<int>(Module().reading->size());
}

std::optional<SerialPortDescriptor> SerialPortList::Port(int index) {
    if (!Module().reading) Module().reading = Read();
    const auto& ports = *Module().reading;
    if (index < 0 || index >= static_cast<int>(ports.size())) return std::nullopt;
    return ports[static_cast<size_t>(index)];
}

std::vector<SerialPortDescriptor> SerialPortList::Read() {
    auto ports = Module().injected ? *Module().injected : UdevPorts();
    for (auto& extra : ExtraPorts()) ports.push_back(std::move(extra));
    return ports;
}

void SerialPortList::Inject(std::vector<SerialPortDescriptor> ports) {
    Module().injected = std::move(ports);
    Module().reading.reset();
}

void SerialPortList::Reset() { Module() = State(); }

std::vector<SerialPortDescriptor> SerialPortList::ExtraPorts() {
    std::vector<SerialPortDescriptor> ports;
    const QString setting = qEnvironmentVariable("SKL_EXTRA_SERIAL_PORTS");
    for (const QString& raw : setting.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString entry = raw.trimmed();
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString path = entry.left(equals).trimmed();
        const QString name = SerialPortNames::Sanitise(entry.mid(equals + 1));
        if (equals < 0 || !PlainPath(path) || name.isEmpty()) {
            qWarning("SKL_EXTRA_SERIAL_PORTS: entry \"%s\" is not path=name with an absolute path", qPrintable(entry));
            continue;
        }
        ports.push_back(SerialPortDescriptor::OnNode(name, path));
    }
    return ports;
}

}  // namespace serialclock
