#pragma once
// One upload of the software details: the form to the update server's script, and the server's
// reply (a dictionary, or nothing) to the delegate.
#include "VTHttpRequest.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class SoftwareDetails;

class SDUploadActionDelegate {
  public:
    virtual ~SDUploadActionDelegate() = default;
    virtual void endWithDataDictionary(const std::optional<fnd::PlistValue>& reply) = 0;
    virtual void errorOccured() = 0;
};

// The request of one upload.
class SDUploader : public VTHttpSoftwareRegistrator {
    Q_OBJECT
  public:
    using VTHttpSoftwareRegistrator::VTHttpSoftwareRegistrator;
    // The reply's bytes as UTF-8 text; nullopt, with the status 7168, when there are none or they
    // are not UTF-8.
    std::optional<QString> getResponseAsCFStringRef();
};

class SDUploaderFactory {
  public:
    static SDUploaderFactory& getInstance();
    void setSwDetailsUploadHost(const std::optional<QString>& host) { uploadHost = host; }
    void setSwDetailsUploadPath(const std::optional<QString>& path) { uploadPath = path; }
    const std::optional<QString>& getSwDetailsUploadHost() const { return uploadHost; }
    const std::optional<QString>& getSwDetailsUploadPath() const { return uploadPath; }
    // The request with the form; throws the text "Updater Error: ..." without host or path.
    std::unique_ptr<SDUploader> getSDUploadRequest(int productNumber, int editionNumber,
                                                   const std::optional<QString>& bundleName,
                                                   const std::optional<QString>& shortVersion,
                                                   const std::optional<QString>& bundleVersion,
                                                   const std::optional<QString>& firmwareVersion,
                                                   const QString& driverVersion,
                                                   const std::optional<QString>& deviceCode) const;

  private:
    std::optional<QString> uploadHost;
    std::optional<QString> uploadPath;
};

class SDUploadAction : private VTAbstractStreamEventHandler {
  public:
    SDUploadAction(const std::optional<QString>& host, const std::optional<QString>& path, SoftwareDetails& details);
    void setDelegate(SDUploadActionDelegate* receiver) { delegate = receiver; }

    // Starts the upload and returns; raises fnd::VTException when the request cannot be built.
    void beginAction();
    void clear();

    // "Updater: text", "Updater Warning: text" (type 1) or "Updater Error: text" (type 2) to the
    // system log; the line is also given back.
    static QString updaterLog(const QString& text, int type);

  private:
    void handleOpenCompleted() override {}
    void handleHasBytesAvailable() override {}
    void handleCanAcceptBytes() override {}
    void handleErrorOccurred() override;
    void handleEndEncountered() override;

    std::unique_ptr<SDUploader> pRequest;
    SDUploadActionDelegate* delegate = nullptr;
    std::optional<QString> requestHost;
    std::optional<QString> requestPath;
    SoftwareDetails& details;
};
