#pragma once
// The AT command lists of a profile ("AT&F\13[SKL]ATE0\13"): split at "[SKL]", modem-script
// escapes turned into characters, placeholders replaced, and checked before anything reaches the
// modem.
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace gsmkit {

// The commands of an init text, each ending in a carriage return, in order. None when a command
// holds a control character, or a PDP context command names an APN outside [A-Za-z0-9.-].
std::optional<QStringList> commandsOf(const QString& initText,
                                      const std::map<QString, QString>* replacements = nullptr);
// A modem-script line in command form: "write" and quotes dropped, "\34" a double quote, "\13" a
// carriage return.
QString cleanedScriptLine(const QString& line);
// A PIN that may reach the modem: 4 to 8 digits.
bool isPin(const QString& pin);

}  // namespace gsmkit
