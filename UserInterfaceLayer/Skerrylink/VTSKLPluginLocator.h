#pragma once
// Finds the plug-in bundles in a list of folders and their numbered "Slot" sub-folders, creates
// each principal object once, keeps the plug-ins in load order and by UUID, and broadcasts status
// changes and plain messages to them.
#include "VTSKLAbstractPlugin.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class VTSKLPluginLocator : public QObject {
    Q_OBJECT
  public:
    using Message = void (VTSKLPlugInProtocol::*)();
    using StatusMessage = void (VTSKLCommProtocol::*)(unsigned type, QObject* sender);

    VTSKLPluginLocator() = default;

    void addPlugInsLocation(const QString& folder);
    bool load();

    QList<VTSKLAbstractPlugin*> processLocation(const QString& folder);
    QList<VTSKLAbstractPlugin*> loadPlugInsFromLocation(const QString& folder);
    static QStringList getAvailablePlugInsFromLocation(const QString& folder);
    static QStringList getAvailableSlotsFromLocation(const QString& folder);
    QList<VTSKLAbstractPlugin*> loadPlugIns(const QStringList& paths);
    VTSKLAbstractPlugin* loadPlugInByPath(const QString& path);
    static VTSKLAbstractPlugin* loadPlugInByName(const QString& name);
    static QStringList getAvailablePlugInsPaths();
    QList<VTSKLAbstractPlugin*> loadAvailablePlugIns();
    static QStringList getPluginsStoragePaths();

    // The plug-ins in load order; nullptr before the first load.
    const QList<VTSKLAbstractPlugin*>* getIterator() const { return sklPlugIns ? &*sklPlugIns : nullptr; }
    // Throws the "VTSKLPluginLocatorException" when no plug-in offers the service.
    VTSKLAbstractPlugin* getPluginByService(unsigned service) const;
    VTSKLAbstractPlugin* getPluginByUUID(const QString& uuid) const;

    void sendStatusToAllPlugins(StatusMessage message, unsigned type, VTSKLAbstractPlugin* except);
    void sendStatusToAllPlugins(StatusMessage message, unsigned type);
    // Now, or the k-th plug-in's message 0.1 * k seconds from now.
    void sendMessageToAllPlugins(Message message, bool wait);

    // The canonical text of a UUID: upper-case, 8-4-4-4-12 with hyphens.
    static QString uuidText(const QUuid& uuid);
    // The application bundle's built-in plug-ins folder.
    static QString builtInPlugInsPath();

  private:
    QStringList storages;
    std::optional<QList<VTSKLAbstractPlugin*>> sklPlugIns;
    std::optional<QHash<QString, VTSKLAbstractPlugin*>> sklPlugInsDictionary;
};

// -1, 0 or 1 as the slot number of a's last path component is less than, equal to or greater than b's.
int compareSlotsPaths(const QString& a, const QString& b, void* context);
