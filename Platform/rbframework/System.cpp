#include "System.h"

#include <QCoreApplication>
#include <QHash>

namespace rb {

namespace {

QHash<QString, qint32>& gestaltAnswers()
{
    static QHash<QString, qint32> answers;
    return answers;
}

const QHash<QString, qint32> kBuiltInAnswers = {
    // A current system version, so the configurator takes its present-day branches.
    {QStringLiteral("sysv"), 0x1049},
};

std::function<bool()>& commandKeyQuery()
{
    static std::function<bool()> query;
    return query;
}

}  // namespace

namespace System {

bool Gestalt(const QString& selector, qint32& result)
{
    if (auto it = gestaltAnswers().constFind(selector); it != gestaltAnswers().constEnd()) {
        result = it.value();
        return true;
    }
    QString fromEnv = qEnvironmentVariable(("SKL_GESTALT_" + selector).toUtf8().constData()).trimmed();
    if (!fromEnv.isEmpty()) {
        bool ok = false;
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

}  // namespace System

namespace Keyboard {

bool AsyncCommandKey()
{
    if (QCoreApplication::instance() &&
        QCoreApplication::arguments().contains(QLatin1String(CommandKeySwitch)))
        return true;
    return commandKeyQuery() && commandKeyQuery()();
}

void SetCommandKeyQuery(std::function<bool()> query) { commandKeyQuery() = std::move(query); }

void Reset() { commandKeyQuery() = nullptr; }

}  // namespace Keyboard

}  // namespace rb
