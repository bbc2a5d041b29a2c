#pragma once
// The agent as a desktop application: one process per session, owning the bus name
// veltrane.VTSKLSupportInfoAgent with the desktop's application interface, so that a second
// start hands its reports over and ends. A save request that comes before the first report is
// kept for it.
#include <QDBusAbstractAdaptor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class VTSKLSupportInfoCollectors;
class VTSKLSupportInfoAgentManager;
class VTSKLSupportInfoWindowCtrl;

class VTSKLSupportInfoAgentApp : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kBusName = "veltrane.VTSKLSupportInfoAgent";
    static constexpr const char* kObjectPath = "/veltrane/VTSKLSupportInfoAgent";

    VTSKLSupportInfoAgentApp(VTSKLSupportInfoCollectors& collectors, VTSKLSupportInfoAgentManager& keys);
    ~VTSKLSupportInfoAgentApp() override;

    // False when another agent of this session has the name already.
    bool registerOnBus();
    // Asks the running agent to open the files, or to show itself when there are none.
    static bool handOver(const QStringList& files);
    // Removes the send folders an earlier run left for the user's mail program.
    static void removeOldSendFolders();

    VTSKLSupportInfoWindowCtrl* newReport();
    VTSKLSupportInfoWindowCtrl* openReport(const QString& path);
    std::vector<VTSKLSupportInfoWindowCtrl*> reports() const;

  public slots:
    void activate();
    void open(const QStringList& uris);

  private:
    VTSKLSupportInfoWindowCtrl* adopt(VTSKLSupportInfoWindowCtrl* window);

    VTSKLSupportInfoCollectors& collectors_;
    VTSKLSupportInfoAgentManager& keys_;
    std::vector<QPointer<VTSKLSupportInfoWindowCtrl>> windows_;
    bool pendingSave_ = false;
    int saveObservation_ = 0;
};

// org.freedesktop.Application on the agent's object.
class VTSKLSupportInfoApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
  public:
    explicit VTSKLSupportInfoApplicationAdaptor(VTSKLSupportInfoAgentApp* app) : QDBusAbstractAdaptor(app), app_(app) {}

  public slots:
    void Activate(const QVariantMap&) { app_->activate(); }
    void Open(const QStringList& uris, const QVariantMap&) { app_->open(uris); }
    void ActivateAction(const QString&, const QVariantList&, const QVariantMap&) { app_->activate(); }

  private:
    VTSKLSupportInfoAgentApp* app_;
};
