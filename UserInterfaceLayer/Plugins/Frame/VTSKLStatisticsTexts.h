#pragma once
// The four texts of a statistics snapshot as the plug-ins show them: duration (stop minus start),
// bytes sent, bytes received and their sum.
#include <QByteArray>
#include <QString>

#include <optional>

struct VTSKLSessionTexts {
    QString time, up, down, total;

    static VTSKLSessionTexts fromSnapshot(const QByteArray* snapshot);
};

// The connection manager's current connection's device name and its tags filter (only when the
// profile has an IMSI); none without a connection.
struct VTSKLConnectionDevice {
    std::optional<QString> deviceName;
    std::optional<QByteArray> tagsFilter;

    static std::optional<VTSKLConnectionDevice> current();
    const char* filter() const { return tagsFilter ? tagsFilter->constData() : nullptr; }
};
