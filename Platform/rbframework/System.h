#pragma once
// System facts the configurator asks of the framework: Gestalt answers from a setting
// (this platform has no Gestalt), the operating system's name and version from
// os-release, and the state of the Command key.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace rb {

namespace System {
// The answer for a four-character selector: one set by SetGestaltAnswer, else the
// environment variable SKL_GESTALT_<selector> (decimal or 0x hex), else the built-in
// answer ("sysv": 0x1049). False, with result untouched, for an unknown selector.
bool Gestalt(const QString& selector, qint32& result);
void SetGestaltAnswer(const QString& selector, qint32 value);
void Reset();

// The running system as os-release describes it (<SKL_ROOT>/etc/os-release, else
// <SKL_ROOT>/usr/lib/os-release, else the same files without the root): NAME ("Linux" when not given), PRETTY_NAME
// (else the name and VERSION_ID) and VERSION_ID (may be empty, as on rolling releases).
struct OperatingSystem {
  QString name;
  QString prettyName;
  QString versionId;
};
OperatingSystem CurrentOperatingSystem();
}  // namespace System

namespace Keyboard {
// The switch on the command line that holds the Command key down for a whole run.
inline constexpr const char* CommandKeySwitch = "--command-key";
// True while the Command key (Ctrl here) is down, or when the program was started
// with CommandKeySwitch.
bool AsyncCommandKey();
// The widget layer installs the query of the live Ctrl state.
void SetCommandKeyQuery(std::function<bool()> query);
void Reset();
}  // namespace Keyboard

}  // namespace rb
