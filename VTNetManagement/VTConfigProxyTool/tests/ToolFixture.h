#pragma once
// A sound set of the 23 fields as the configurator writes them for a Huawei card, and a run
// of the real tool in a temporary system root and home.
#include "ProfileFields.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <string>

namespace proxytool {

inline ProfileFields soundFields() {
    ProfileFields f;
    f[ProfileName] = "E220 <hex>54656C656B6F6D<hexEnd> HSDPA/UMTS/EDGE/GPRS";
    f[ProviderName] = "54656C656B6F6D";  // Telekom
    f[BSDDeviceName] = "HUAWEIMobile-Modem";
    f[Protocol] = "HSDPA/UMTS/EDGE/GPRS";
    f[UserName] = "tm-user";
    f[Password] = "tm-secret";
    f[DNSAdresses] = "10.74.210.210,0.0.0.0";
    f[DialNumber] = "*99#";
    f[ReadSpeed] = "7200";
    f[WriteSpeed] = "0";
    f[DeviceName] = "E220";
    f[GroundInitSequence] = "AT&F\\13[SKL]ATE0V1&D2&C1S0=0\\13[SKL]AT^SYSCFG=2,2,3FFFFFFF,1,2\\13";
    f[ConnectInitSequence] =
        "AT&F\\13[SKL]AT+CGDCONT=1,\"IP\",\"internet.t-mobile\"\\13[SKL]AT+CGQREQ=1,3,4,3,7,10\\13";
    f[DeviceNumber] = "5058";
    f[APNCommand] = "";
    f[OperatorID] = "26201";
    f[RoamingSituation] = "FALSE";
    f[homeProviderName] = "54656C656B6F6D";
    f[homeOperatorID] = "26201";
    f[pinNr] = "0815";
    f[ManualSelectedNetwork] = "TRUE";
    f[imsinumber] = "262011234567890";
    f[imeinumber] = "351234567890123";
    return f;
}

struct ToolRun {
    int exitCode = -1;
    std::string errorText;
};

// Runs the tool with `input` on standard input; SKL_ROOT and XDG_DATA_HOME as the caller set them.
inline ToolRun runTool(const std::string& input, const QStringList& arguments = {"sendProfile", "-"}) {
    QProcess tool;
    tool.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    tool.start(VTCONFIGPROXYTOOL, arguments);
    ToolRun run;
    if (!tool.waitForStarted()) return run;
    tool.write(input.data(), qint64(input.size()));
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = tool.exitCode();
    run.errorText = tool.readAllStandardError().toStdString();
    return run;
}

}  // namespace proxytool
