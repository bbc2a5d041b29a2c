/*
 * Test double for the report collectors: the accessors pass their own name to one helper, which
 * counts the call and builds a recognisable answer, so a test can check both which collectors ran
 * and where a text came from.
 */
#pragma once
// Collectors that answer "<accessor> value" and count each call; consoleLog answers nothing.
#include <map>
#include <string>

#include "VTSKLSupportInfoProtocol.h"

class CountingCollectors : public VTSKLSupportInfoCollectors {
  public:
    // Keyed by accessor name; an accessor that was not called has no entry until operator[]
    // creates one with 0.
    std::map<std::string, int> calls;
    int keyBufferClears = 0;

    Answer systemInfo() override { return answer("systemInfo"); }
    Answer vtnetmgrLog() override { return answer("vtnetmgrLog"); }
    Answer consoleLog() override {
        // Counted although there is no answer, so a test can tell an empty result from a collector
        // that was not asked.
        ++calls["consoleLog"];
        return std::nullopt;
    }
    Answer systemLog() override { return answer("systemLog"); }
    Answer pppLog() override { return answer("pppLog"); }
    Answer sklCrashLog() override { return answer("sklCrashLog"); }
    Answer sklDeviceObserverCrashLog() override { return answer("sklDeviceObserverCrashLog"); }
    Answer sklMenuExtraCrashLog() override { return answer("sklMenuExtraCrashLog"); }
    Answer vtnetmgrCrashLog() override { return answer("vtnetmgrCrashLog"); }
    Answer sklConfiguratorCrashLog() override { return answer("sklConfiguratorCrashLog"); }
    Answer connectionInfo() override { return answer("connectionInfo"); }
    Answer profilesInfo() override { return answer("profilesInfo"); }
    Answer sklInfo() override { return answer("sklInfo"); }
    Answer extensionsInfo() override { return answer("extensionsInfo"); }
    Answer extendedProfilesInfo() override { return answer("extendedProfilesInfo"); }
    void clearKeyBuffer() override { ++keyBufferClears; }

  private:
    // The name serves as key and as text: "pppLog" raises calls["pppLog"] and returns "pppLog
    // value".
    Answer answer(const std::string& name) {
        ++calls[name];
        return fnd::PlistValue(name + " value");
    }
};
