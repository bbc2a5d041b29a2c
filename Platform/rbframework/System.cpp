/*
 * Answers what the program asks about its surroundings, with sources tried in a fixed order and
 * the first usable one deciding. Gestalt looks through a table filled at run time, then the
 * environment, then constants. CurrentOperatingSystem walks a list of os-release files and fills
 * gaps in what it finds. The table and the Command key query are process-wide state behind
 * accessor functions, and the Reset of each namespace clears its own part alone.
 */
#include "System.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace rb {

namespace {

// The table is built on the first call, so it exists even for a caller that runs during static
// initialisation.
QHash<QString, qint32>& gestaltAnswers() {
  static QHash<QString, qint32> answers;
  return answers;
}

const QHash<QString, qint32> kBuiltInAnswers = {
    // A current system version, so the configurator takes its present-day branches.
    {QStringLiteral("sysv"), 0x1049},
};

std::function<bool()>& commandKeyQuery() {
  static std::function<bool()> query;
  return query;
}

}  // namespace

namespace System {

bool Gestalt(const QString& selector, qint32& result) {
  // Presence decides, not the value: a set answer of 0 still wins over the environment.
  if (auto it = gestaltAnswers().constFind(selector); it != gestaltAnswers().constEnd()) {
    result = it.value();
    return true;
  }
  QString fromEnv = qEnvironmentVariable(("SKL_GESTALT_" + selector).toUtf8().constData()).trimmed();
  if (!fromEnv.isEmpty()) {
    bool ok = false;
    // Base 0 reads the prefix, so "0x10" and "16" both give 16. Text that is no number falls
    // through to the built-in answers.
    qint32 value = fromEnv.toInt(&ok, 0);
    if (ok) {
      result = value;
      return true;
    }
  }
  if (auto it = kBuiltInAnswers.constFind(selector); it != kBuiltInAnswers.constEnd()) {
    result = it.value();
    return true;
  }
  return false;
}

void SetGestaltAnswer(const QString& selector, qint32 value) { gestaltAnswers().insert(selector, value); }

void Reset() { gestaltAnswers().clear(); }

namespace {
// One value of an os-release file: KEY=value, the value optionally in double or single
// quotes, with backslash escapes inside double quotes.
QHash<QString, QString> readOsRelease(const QString& path) {
  QHash<QString, QString> values;
  QFile file(path);
  // An empty result tells the caller to try the next file.
  if (!file.open(QIODevice::ReadOnly)) return values;
  static const QRegularExpression line(QStringLiteral("^([A-Z0-9_]+)=(.*)$"));
  while (!file.atEnd()) {
    const QString text = QString::fromUtf8(file.readLine()).trimmed();
    const auto m = line.match(text);
    if (!m.hasMatch()) continue;
    QString value = m.captured(2);
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front()) {
      const bool doubleQuoted = value.front() == QLatin1Char('"');
      value = value.mid(1, value.size() - 2);
      // The match takes the backslash together with the character behind it, so an escaped
      // backslash becomes one backslash and is not read again as the start of another escape.
      if (doubleQuoted) value.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
    }
    // Shown to the user as plain text: no control characters.
    value.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    values.insert(m.captured(1), value);
  }
  return values;
}
}  // namespace

OperatingSystem CurrentOperatingSystem() {
  // A system root of tests or the demo without its own file still runs on this system.
  const QString root = qEnvironmentVariable("SKL_ROOT");
  QHash<QString, QString> values;
  for (const QString& folder : {root + QStringLiteral("/etc"), root + QStringLiteral("/usr/lib"),
                                QStringLiteral("/etc"), QStringLiteral("/usr/lib")}) {
    // The first file with at least one value supplies everything; values of two files are never
    // mixed.
    values = readOsRelease(folder + QStringLiteral("/os-release"));
    if (!values.isEmpty()) break;
  }
  OperatingSystem os;
  os.name = values.value(QStringLiteral("NAME"), QStringLiteral("Linux"));
  // The default above covers only a missing key; NAME="" is present but empty and needs this test.
  if (os.name.isEmpty()) os.name = QStringLiteral("Linux");
  os.versionId = values.value(QStringLiteral("VERSION_ID"));
  os.prettyName = values.value(QStringLiteral("PRETTY_NAME"));
  if (os.prettyName.isEmpty())
    os.prettyName = os.versionId.isEmpty() ? os.name : os.name + QLatin1Char(' ') + os.versionId;
  return os;
}

}  // namespace System

namespace Keyboard {

bool AsyncCommandKey() {
  if (QCoreApplication::instance() && QCoreApplication::arguments().contains(QLatin1String(CommandKeySwitch)))
    return true;
  // Calling an empty std::function would throw, so the query is tested first.
  return commandKeyQuery() && commandKeyQuery()();
}

void SetCommandKeyQuery(std::function<bool()> query) { commandKeyQuery() = std::move(query); }

void Reset() { commandKeyQuery() = nullptr; }

}  // namespace Keyboard

}  // namespace rb
