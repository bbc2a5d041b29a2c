/*
 * Keeps a process-wide set of device names under a mutex, so that threads may add and look up
 * names at once, and separately cuts received modem bytes into result codes without touching that
 * set.
 */
#include "UnsolicitedCodes.h"

#include <mutex>
#include <set>

namespace gsmkit {

namespace {

constexpr int kLongestCode = 16;

struct Watched {
    std::mutex mutex;
    std::set<QString> devices;
};

Watched& watched() {
    static Watched w;
    return w;
}

}  // namespace

void watchUnsolicited(const QString& deviceName) {
    Watched& w = watched();
    std::lock_guard<std::mutex> guard(w.mutex);
    w.devices.insert(deviceName);
}

bool unsolicitedWatched(const QString& deviceName) {
    Watched& w = watched();
    std::lock_guard<std::mutex> guard(w.mutex);
    return w.devices.count(deviceName) != 0;
}

QStringList unsolicitedCodes(const QByteArray& received) {
    QStringList codes;
    // The copy is needed as replace() works in place; "\r\n" becomes two line ends, whose empty
    // line is skipped below.
    for (const QByteArray& line : QByteArray(received).replace('\r', '\n').split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.isEmpty()) continue;
        const qsizetype colon = text.indexOf(':');
        QString code;
        // "+CREG: 1,5" gives "+CREG"; a line that starts with ':' gives nothing.
        for (const char c : colon < 0 ? text : text.left(colon))
            if (c > ' ' && c < 127 && code.size() < kLongestCode) code += QLatin1Char(c);
        if (!code.isEmpty()) codes << code;
    }
    return codes;
}

}  // namespace gsmkit
