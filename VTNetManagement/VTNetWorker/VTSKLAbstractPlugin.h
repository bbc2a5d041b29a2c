#pragma once
// The base of every plug-in's principal class: the protocol through which the host drives a
// plug-in, the protocol of status messages between plug-in and host, and the host's bookkeeping.
// A plug-in bundle's executable is a Qt plug-in whose root object derives from this class and
// declares VTSKLPluginInterface_iid.
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <optional>

#define VTSKLPluginInterface_iid "veltrane.VTSKLAbstractPlugin/1.0"

class VTSKLPlugInProtocol {
  public:
    virtual ~VTSKLPlugInProtocol() = default;
    virtual unsigned getPluginVersion() = 0;
    virtual std::optional<QString> getTitle() = 0;
    virtual QObject* getPlugInWindowController() = 0;
    virtual QObject* getMainView() = 0;
    virtual QObject* getMainWindow() = 0;
    virtual QObject* getDockMenu() = 0;
    virtual std::optional<QList<unsigned>> getServices() = 0;
    virtual void update() = 0;
    virtual void startService(unsigned service) = 0;
    virtual void stop() = 0;
    virtual void disable() = 0;
    virtual void enable() = 0;
};

class VTSKLCommProtocol {
  public:
    virtual ~VTSKLCommProtocol() = default;
    virtual void statusWillChange(unsigned type, QObject* sender) = 0;
    virtual void statusDidChange(unsigned type, QObject* sender) = 0;
};

class VTSKLAbstractPlugin : public QObject, public VTSKLPlugInProtocol, public VTSKLCommProtocol {
    Q_OBJECT
  public:
    using StatusSelector = void (VTSKLCommProtocol::*)(unsigned type, QObject* sender);

    explicit VTSKLAbstractPlugin(QObject* parent = nullptr) : QObject(parent) {}

    unsigned getPluginVersion() override { return 0; }
    std::optional<QString> getTitle() override { return std::nullopt; }
    QObject* getPlugInWindowController() override { return nullptr; }
    QObject* getMainView() override { return nullptr; }
    QObject* getMainWindow() override { return nullptr; }
    QObject* getDockMenu() override { return nullptr; }
    std::optional<QList<unsigned>> getServices() override { return std::nullopt; }
    void update() override {}
    void startService(unsigned) override {}
    void stop() override {}
    void disable() override {}
    void enable() override {}
    void statusWillChange(unsigned, QObject*) override {}
    void statusDidChange(unsigned, QObject*) override {}

    void setPriority(unsigned priority) { pluginPriority = priority; }
    unsigned getPriority() const { return pluginPriority; }
    void setOrder(unsigned order) { pluginOrder = order; }
    unsigned getOrder() const { return pluginOrder; }
    void setUUID(const QUuid& uuid) { pluginUUID = uuid; }
    const QUuid& getUUID() const { return pluginUUID; }
    void setDelegate(VTSKLCommProtocol* host) { delegate = host; }
    VTSKLCommProtocol* getDelegate() const { return delegate; }

    // -1, 0 or 1 as this plug-in's order (priority) is lower than, equal to or higher than the other's.
    int compareByOrder(const VTSKLAbstractPlugin& other) const;
    int compareByPriority(const VTSKLAbstractPlugin& other) const;
    bool isSupportService(unsigned service);

    // Calls the delegate's status method `selector` with (type, sender); nothing without a delegate.
    void sendStatusMsg(StatusSelector selector, unsigned type, QObject* sender);

    // A null value removes the key.
    void setProperty(const QString& key, const QVariant& value);
    QVariant getProperty(const QString& key) const { return properties.value(key); }

  protected:
    unsigned pluginVersion = 0;
    unsigned pluginPriority = 0;
    unsigned pluginOrder = 0;
    VTSKLCommProtocol* delegate = nullptr;
    QUuid pluginUUID;
    QVariantMap properties;
};
