/*
 * Answers the code under test from public fields and notes its requests as text, so that a test
 * can steer it and then compare what it asked for. Requests land in one list in the order they
 * come, with any arguments after the name, as in "goToState 2"; readings of the GPS mode go there
 * too. The switch question is counted instead, and the other questions leave no trace.
 */
#pragma once
// The application manager's side of the surfaces for the tests: answers as set, records calls.
#include "VTSKLSurfacesHost.h"

#include <QStringList>

namespace surfacetest {

class TestHost : public VTSKLSurfacesHost {
  public:
    bool isPluginsSwitchAllowed() override {
        ++switchAsked;
        return switchAllowed;
    }
    int getAppState() override { return appState; }
    void updateApp() override { calls.append("updateApp"); }
    void removeAllProfiles() override { calls.append("removeAllProfiles"); }
    void runTuneMainMenuHook() override { calls.append("runTuneMainMenuHook"); }
    bool updateFeatureActivated() override { return updateFeature; }
    bool updateSourceConfigured() override { return updateSource; }
    void sklChangeProfile() override { calls.append("sklChangeProfile"); }
    void goToState(int state) override { calls.append(QStringLiteral("goToState %1").arg(state)); }
    void terminate() override { calls.append("terminate"); }
    // The answer compares the configured name with homeNetwork, while current is filled from
    // currentNetwork: by default "Veltel" matches although "Oranje" is reported. current is
    // written on either outcome and must not be null.
    bool compareCurrentHomeNetworkAndConfiguredHomeNetwork(const QString& configured, QString* current) override {
        *current = currentNetwork;
        return configured == homeNetwork;
    }
    bool isDeviceReady(const QString& deviceName) override { return readyDevices.contains(deviceName); }
    QImage deviceTypeImage(unsigned deviceId) override {
        if (deviceId != 7) return {};
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
    // The mode is recorded but not kept: getGpsMode goes on answering gpsMode until a test changes
    // it.
    void setGpsMode(const QString& monitor, unsigned deviceId, int mode) override {
        calls.append(QStringLiteral("setGpsMode %1 %2 %3").arg(monitor).arg(deviceId).arg(mode));
    }
    int getGpsMode(const QString& monitor, unsigned deviceId) override {
        calls.append(QStringLiteral("getGpsMode %1 %2").arg(monitor).arg(deviceId));
        return gpsMode;
    }

    bool switchAllowed = false;
    int switchAsked = 0;
    int appState = 2;
    bool updateFeature = true;
    bool updateSource = true;
    QStringList readyDevices;
    int gpsMode = 1;
    QString currentNetwork = "Oranje";
    QString homeNetwork = "Veltel";
    QStringList calls;
};

}  // namespace surfacetest
