#pragma once
// The naming table of serial ports: vendor:product:interface of a device -> the port name
// the configurator's port rules know ("HUAWEIMobile-Modem"). Shipped as SerialPortNames.txt.
#include <QString>

#include <optional>
#include <vector>

namespace serialclock {

class SerialPortNames {
  public:
    // The shipped table.
    static const SerialPortNames& Shipped();
    // Rows "vendor:product:interface name", hex ids, "*" for any; "#" starts a comment.
    // Malformed rows are skipped and logged.
    static SerialPortNames Parse(const QString& text);

    // The name of the first matching row, if any. Ids are hex without "0x", any case.
    std::optional<QString> Lookup(const QString& vendor, const QString& product, const QString& interface) const;
    // Whether a row gives this port name.
    bool Knows(const QString& name) const;

    // A name fit for the port list: no ";", "/" or control characters, no outer blanks.
    static QString Sanitise(const QString& name);

  private:
    struct Row {
        QString vendor, product, interface, name;
    };
    std::vector<Row> mRows;
};

}  // namespace serialclock
