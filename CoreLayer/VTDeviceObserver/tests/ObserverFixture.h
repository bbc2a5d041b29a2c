#pragma once
// What the observer's tests share: a Qt application, preferences and a stand-in main application
// in a temporary folder, and the reports of the three callback slots.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace observertest {

// How long a case runs Qt's events for what it waits for, unless it says otherwise.
inline constexpr int kWaitMs = 10000;

inline void writeFile(const QString& path, const QByteArray& content, int mode = 0644) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    ::chmod(path.toLocal8Bit().constData(), mode);
}

// The preferences file with these boolean keys.
inline void writePreferences(const QString& configHome, const std::vector<std::pair<const char*, bool>>& values) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (const auto& [key, value] : values)
        xml += QByteArray("<key>") + key + "</key>" + (value ? "<true/>" : "<false/>");
    writeFile(configHome + "/veltrane.skerrylink.plist", xml + "</dict></plist>\n");
}

// <folder>/apps/skerrylink.app, whose program appends a line to <folder>/launches.
inline QString makeStandInApplication(const QString& folder) {
    const QString app = folder + "/apps/skerrylink.app";
    writeFile(app + "/Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string>veltrane.skerrylink</string>"
              "<key>CFBundleExecutable</key><string>skerrylink</string></dict></plist>\n");
    writeFile(app + "/Contents/MacOS/skerrylink",
              ("#!/bin/sh\necho \"started $#\" >> '" + folder + "/launches'\n").toUtf8(), 0755);
    return folder + "/apps";
}

inline QStringList launches(const QString& folder) {
    QFile file(folder + "/launches");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

struct Report {
    int slot;
    QString path;
    bool operator==(const Report&) const = default;
};
inline std::vector<Report> gReports;
inline void recordAdded(void*, const QString& path) { gReports.push_back({0, path}); }
inline void recordRemoved(void*, const QString& path) { gReports.push_back({1, path}); }
inline void recordPoweredOn(void*, const QString& path) { gReports.push_back({2, path}); }

}  // namespace observertest
