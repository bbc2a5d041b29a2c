/*
 * Keeps one table for the whole process, from class name to factory, and builds hooks from
 * repository descriptions with it. A class has to be registered before hookUsingInfo meets its
 * name. The table has no lock.
 */
#include "VTSKLAbstractHook.h"

#include "VTException.h"

#include <QDebug>
#include <QHash>

namespace {
QHash<QString, VTSKLAbstractHook::Factory>& hookClasses() {
    // Built on first use, so registration works even during static initialisation of another
    // source file.
    static QHash<QString, VTSKLAbstractHook::Factory> classes;
    return classes;
}

QString text(const fnd::PlistValue& info, const char* key) {
    const fnd::PlistValue* value = info.find(key);
    return value && value->isString() ? QString::fromStdString(value->stringValue()) : QString();
}
}  // namespace

VTSKLAbstractHook::VTSKLAbstractHook(const fnd::PlistValue* params) {
    if (params) paramsDict = *params;
}

std::optional<fnd::PlistValue> VTSKLAbstractHook::exec(const fnd::PlistValue*) {
    qInfo("Abstract hook invoked...");
    return std::nullopt;
}

void VTSKLAbstractHook::registerHookClass(const QString& className, Factory factory) {
    // Registering a name again replaces its earlier factory.
    hookClasses().insert(className, std::move(factory));
}

std::unique_ptr<VTSKLAbstractHook> VTSKLAbstractHook::hookUsingInfo(const fnd::PlistValue& info) {
    const QString className = info.isDictionary() ? text(info, "ClassName") : QString();
    if (className.isEmpty()) fnd::VTException::raise("Corrupted hook info. Invalid hook class name.");
    const auto factory = hookClasses().constFind(className);
    if (factory == hookClasses().constEnd())
        fnd::VTException::raise(
            QStringLiteral("Error create hook with class '%1'. No class by that name is currently loaded.")
                .arg(className)
                .toStdString());
    // The pointer is null when the description has no InitWithParams, so each factory has to
    // accept null.
    std::unique_ptr<VTSKLAbstractHook> hook = (*factory)(info.find("InitWithParams"));
    qInfo().noquote() << QStringLiteral("Hook for class '%1' created successfully. Description: %2")
                             .arg(className, text(info, "Description"));
    return hook;
}
