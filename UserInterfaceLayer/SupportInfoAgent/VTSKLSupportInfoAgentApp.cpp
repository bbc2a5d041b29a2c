/*
 * Runs the report application's windows and its presence on the session bus. One process owns the
 * bus name; another start finds it taken and can pass its files on through handOver, which reach
 * activate or open in the owner. Windows are tracked by weak pointers, so reports lists just those
 * still alive. A save request that arrives while no report exists is remembered and carried out by
 * the next newReport.
 */
#include "VTSKLSupportInfoAgentApp.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "DistributedNotificationCenter.h"
#include "VTSKLSupportInfoTextFormat.h"
#include "VTSKLSupportInfoWindowCtrl.h"
#include "WindowResponder.h"

VTSKLSupportInfoAgentApp::VTSKLSupportInfoAgentApp(VTSKLSupportInfoCollectors& collectors,
                                                   VTSKLSupportInfoAgentManager& keys)
    : collectors_(collectors), keys_(keys) {
    // The adaptor attaches to this object as its parent; ExportAdaptors in registerOnBus publishes
    // what is attached, so it has to be created first.
    new VTSKLSupportInfoApplicationAdaptor(this);
    saveObservation_ = fnd::DistributedNotificationCenter::defaultCenter().addObserver(
        VTSKLSupportInfoWindowCtrl::kSaveNotification, QString(), [this](const QString&, const QString&) {
            // With a report open nothing is recorded here; otherwise the next new report would
            // save a second time.
            if (reports().empty()) pendingSave_ = true;
        });
}

VTSKLSupportInfoAgentApp::~VTSKLSupportInfoAgentApp() {
    // The observer captures this, so it must not outlive the object.
    fnd::DistributedNotificationCenter::defaultCenter().removeObserver(saveObservation_);
}

bool VTSKLSupportInfoAgentApp::registerOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return true;  // no session bus: nobody to hand over to
    // False tells the caller that the name could not be had, normally because a running instance
    // owns it.
    if (!bus.registerService(kBusName)) return false;
    bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors);
    return true;
}

bool VTSKLSupportInfoAgentApp::handOver(const QStringList& files) {
    QDBusMessage call;
    if (files.isEmpty()) {
        call = QDBusMessage::createMethodCall(kBusName, kObjectPath, "org.freedesktop.Application", "Activate");
        call << QVariantMap();
    } else {
        QStringList uris;
        // Paths are made absolute here, since the receiving process may have a different working
        // directory.
        for (const QString& file : files) uris << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString();
        call = QDBusMessage::createMethodCall(kBusName, kObjectPath, "org.freedesktop.Application", "Open");
        call << uris << QVariantMap();
    }
    // The call blocks until answered; an error or a timeout is not a ReplyMessage and gives false.
    return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
}

// Deletes each "send-*" folder whatever its age, so a folder still in use by a sending process
// would go too.
void VTSKLSupportInfoAgentApp::removeOldSendFolders() {
    QDir cache(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/skerrylink");
    for (const QString& folder : cache.entryList({"send-*"}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(cache.filePath(folder)).removeRecursively();
}

VTSKLSupportInfoWindowCtrl* VTSKLSupportInfoAgentApp::adopt(VTSKLSupportInfoWindowCtrl* window) {
    windows_.emplace_back(window);
    appkit::WindowResponder::current().presentWindow(*window);
    return window;
}

VTSKLSupportInfoWindowCtrl* VTSKLSupportInfoAgentApp::newReport() {
    VTSKLSupportInfoWindowCtrl* window = adopt(new VTSKLSupportInfoWindowCtrl(collectors_, keys_));
    if (pendingSave_) {
        pendingSave_ = false;
        // The save waits until control is back in the event loop, after the caller has its window.
        // With the window as context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, window, &VTSKLSupportInfoWindowCtrl::saveAction);
    }
    return window;
}

VTSKLSupportInfoWindowCtrl* VTSKLSupportInfoAgentApp::openReport(const QString& path) {
    auto* window = new VTSKLSupportInfoWindowCtrl(collectors_, keys_, VTSKLSupportInfoWindowCtrl::Opening::FromFile);
    // Reading comes before adopt, so a window whose file fails is never shown or tracked and can
    // be deleted directly.
    if (!window->readFromFile(path)) {
        delete window;
        QMessageBox box(QMessageBox::Warning, VTSKLSupportInfoTextFormat::localized("The report could not be opened."),
                        path, QMessageBox::Ok);
        box.setObjectName("openFailed");
        appkit::WindowResponder::current().presentWindow(box);
        if (box.isVisible()) box.exec();
        return nullptr;
    }
    return adopt(window);
}

std::vector<VTSKLSupportInfoWindowCtrl*> VTSKLSupportInfoAgentApp::reports() const {
    std::vector<VTSKLSupportInfoWindowCtrl*> open;
    // A QPointer turns null when its window is destroyed; such entries stay in windows_ and are
    // passed over here.
    for (const QPointer<VTSKLSupportInfoWindowCtrl>& window : windows_)
        if (window) open.push_back(window);
    return open;
}

void VTSKLSupportInfoAgentApp::activate() {
    const std::vector<VTSKLSupportInfoWindowCtrl*> open = reports();
    if (open.empty()) {
        newReport();
        return;
    }
    // The last entry is the window adopted most recently, not necessarily the one last used.
    open.back()->raise();
    open.back()->activateWindow();
}

void VTSKLSupportInfoAgentApp::open(const QStringList& uris) {
    for (const QString& uri : uris) {
        const QUrl url(uri);
        // Anything but a file URL is passed on unchanged, so a plain path such as "/tmp/a" also
        // works.
        openReport(url.isLocalFile() ? url.toLocalFile() : uri);
    }
}
