#pragma once
// The kit's command builder for the GPS receiver of a device: a command is built (set or read
// the GPS mode), then executed on the device; the mode read back is kept. Runs on the calling
// thread and waits for the device.
#include <QString>

class CoreCommandBuilder {
  public:
    enum Command { SetGpsMode = 1, ReadGpsMode = 2 };

    void createCmd(int command) { command_ = command; }
    void setGpsMode(int mode) { gpsMode_ = mode; }
    // Sends the built command to the device (a set carries `parameter` as its fix interval);
    // false when the device is busy, gone or refuses it.
    bool executeCommand(const QString& deviceName, unsigned deviceId, int parameter);
    // The mode set or read by the last command; 0 before any.
    int getGpsMode() const { return gpsMode_; }

  private:
    int command_ = 0;
    int gpsMode_ = 0;
};
