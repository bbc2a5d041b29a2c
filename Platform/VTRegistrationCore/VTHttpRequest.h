#pragma once
// The utility library's HTTP requests: a POST to https://<host><path> run on the run loop, whose
// progress goes to a stream-event handler; the registration request sends a form and reads the
// server's reply as a property list. The certificate authorities are the system's, plus those of
// the file the setting SKL_UPDATE_CA_FILE names.
#include "PropertyList.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

class VTAbstractStreamEventHandler {
  public:
    virtual ~VTAbstractStreamEventHandler() = default;
    virtual void handleOpenCompleted() = 0;
    virtual void handleHasBytesAvailable() = 0;
    virtual void handleCanAcceptBytes() = 0;
    // Exactly one of the last two ends a request.
    virtual void handleErrorOccurred() = 0;
    virtual void handleEndEncountered() = 0;
};

class VTHttpRequest : public QObject {
    Q_OBJECT
  public:
    VTHttpRequest(const QString& host, const QString& path);
    ~VTHttpRequest() override;

    // Starts the request and returns; the handler hears how it goes on the run loop.
    void execute();
    int getStatus() const { return status; }
    void setStatus(int code) { status = code; }
    QString getStatusString() const { return statusString; }
    // The reply's body as received.
    const QByteArray& getRawResponse() const { return response; }
    void setObserver(VTAbstractStreamEventHandler* handler) { observer = handler; }
    void close();
    QString createURLString() const;
    // A request to url that verifies the peer against the authorities above.
    static QNetworkRequest secureRequest(const QUrl& url);

  protected:
    QByteArray body;
    QByteArray contentType;

  private:
    void finished();

    QString host;
    QString path;
    int status = 0;
    QString statusString;
    QByteArray response;
    VTAbstractStreamEventHandler* observer = nullptr;
    QNetworkAccessManager* network = nullptr;
    QPointer<QNetworkReply> reply;
};

class VTHttpSoftwareRegistrator : public VTHttpRequest {
    Q_OBJECT
  public:
    using Form = std::vector<std::pair<QString, QString>>;
    using VTHttpRequest::VTHttpRequest;

    // The form's fields, sent in this order, URL-encoded.
    void setData(const Form& form, unsigned long count);
    // The reply as a dictionary; nullopt when it is no property list of one.
    std::optional<fnd::PlistValue> getResponse() const;
};
