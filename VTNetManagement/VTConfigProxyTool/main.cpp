// VTConfigProxyTool: stores a profile that the configurator hands over and writes the system's
// dial-up configuration for its modem.
//   VTConfigProxyTool sendProfile -               the 23 fields NUL-ended on standard input
//   VTConfigProxyTool writeDialupConfiguration -  the system part alone (run with root rights)
// Exit 0 done, 1 a field refused, 2 the system part failed, 3 the profile store failed.
#include "DialupConfiguration.h"
#include "PrivilegedRun.h"
#include "ProfileFields.h"
#include "ProgramGuard.h"
#include "SentProfileValues.h"
#include "StandardFolders.h"
#include "VTException.h"
#include "VTSKLSentProfile.h"

#include <QProcess>
#include <QStringList>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <iterator>

using namespace proxytool;

namespace {

enum ExitCode { kDone = 0, kFieldRefused = 1, kSystemPartFailed = 2, kStoreFailed = 3 };

constexpr std::size_t kMaxInput = 256 * 1024;

int fail(int code, const std::string& why) {
    std::fprintf(stderr, "VTConfigProxyTool: %s\n", why.c_str());
    return code;
}

// Root writes itself; so does a caller whose system root is a folder of its own (tests, demo).
bool writesSystemPartItself() {
    const std::string root = fnd::systemRoot();
    return ::geteuid() == 0 || (!root.empty() && ::access(root.c_str(), W_OK) == 0);
}

// The installed tool, with root rights, on the fields without the secrets: it checks them anew.
// It is the root-owned one that the polkit action names, never this process's own file, which
// may be a copy that its user can replace.
bool writeThroughPrivilegedRun(ProfileFields fields, std::string* error) {
    for (Field secret : {UserName, Password, pinNr}) fields[secret].clear();
    const std::string installed = VTCONFIGPROXYTOOL_INSTALLED;
    const std::vector<std::string> argv = security::privilegedCommand(installed, {"writeDialupConfiguration", "-"});
    QStringList arguments;
    for (std::size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QString::fromStdString(argv[0]), arguments);
    if (!run.waitForStarted()) {
        *error = "cannot run " + argv[0];
        return false;
    }
    const std::string bytes = joinFields(fields);
    run.write(bytes.data(), qint64(bytes.size()));
    run.closeWriteChannel();
    run.waitForFinished(-1);  // the administrator may take a while to answer
    if (run.exitStatus() == QProcess::NormalExit && run.exitCode() == kDone) return true;
    // pkexec ends with 126 when the password was not given, with 127 when no right was granted or
    // the program is missing.
    const int code = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    if (code == 127 && ::access(installed.c_str(), X_OK) != 0)
        *error = "the configuration tool is not installed: " + installed;
    else if (code == 126 || code == 127)
        *error = "the administrator did not authorise writing the dial-up configuration";
    else
        *error = "the privileged run failed";
    return false;
}

int run(const std::string& command) {
    std::string input;
    char buffer[4096];
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
        input.append(buffer, std::size_t(std::cin.gcount()));
        if (input.size() > kMaxInput) return fail(kFieldRefused, "the input is too long");
    }
    std::string error;
    const auto fields = splitFields(input, &error);
    if (!fields) return fail(kFieldRefused, error);
    if (const auto refused = refusedField(*fields))
        return fail(kFieldRefused, std::string("field ") + fieldName(*refused) + " refused");

    const bool itself = command == "writeDialupConfiguration" || writesSystemPartItself();
    if (!(itself ? writeDialupConfiguration(*fields, &error) : writeThroughPrivilegedRun(*fields, &error)))
        return fail(kSystemPartFailed, error);
    if (command == "writeDialupConfiguration") return kDone;

    try {
        storeSentProfile(sentProfileValues(*fields), false);
    } catch (const fnd::VTException& e) {
        if (e.code()) return fail(kStoreFailed, "profile store error " + std::to_string(e.code()));
        return fail(kStoreFailed, std::string("profile store: ") + e.what());
    } catch (...) {
        return fail(kStoreFailed, "profile store failed");
    }
    return kDone;
}

}  // namespace

static int programMain(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if ((command != "sendProfile" && command != "writeDialupConfiguration") || std::string(argv[2]) != "-")
        return fail(kFieldRefused, "usage: VTConfigProxyTool sendProfile -");
    return run(command);
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
