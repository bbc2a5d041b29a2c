#pragma once
// IOKit's system power messages from logind: PrepareForSleep(true) is "will sleep", held back by a
// delay inhibitor until the program allows the change; PrepareForSleep(false) is "has powered on".
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <cstdint>
#include <functional>

namespace iokit {

class SystemPower : public QObject {
    Q_OBJECT
  public:
    using Callback = std::function<void(uint32_t message)>;

    // False without logind on the system bus: no power message will come.
    bool registerForSystemPower(Callback callback);
    // Lets a sleep that was announced go ahead.
    void allowPowerChange();

  private slots:
    void prepareForSleep(bool start);

  private:
    void takeInhibitor();
    Callback callback_;
    QDBusUnixFileDescriptor inhibitor_;
};

}  // namespace iokit
