/*
 * Sends a prepared body as an HTTPS POST and collects the reply while Qt's event loop runs. The
 * body and content type must be set before execute, which returns at once; signals of the reply
 * then fill response and tell the observer. A request object carries one exchange at a time, and
 * the registrator adds form encoding before it and property-list parsing after it.
 */
#include "VTHttpRequest.h"

#include "StandardFolders.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

VTHttpRequest::VTHttpRequest(const QString& host, const QString& path) : host(host), path(path) {}

VTHttpRequest::~VTHttpRequest() { close(); }

QString VTHttpRequest::createURLString() const { return QStringLiteral("https://") + host + path; }

// Closing first drops an exchange still under way, so its late signals can't mix into the new
// response.
void VTHttpRequest::execute() {
    close();
    response.clear();
    network = new QNetworkAccessManager(this);
    QNetworkRequest request = secureRequest(QUrl(createURLString()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    reply = network->post(request, body);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (observer) observer->handleOpenCompleted();
    });
    connect(reply, &QIODevice::readyRead, this, [this] {
        // Appended before the observer is told, so getRawResponse already holds the new bytes when
        // the handler asks.
        response += reply->readAll();
        if (observer) observer->handleHasBytesAvailable();
    });
    connect(reply, &QNetworkReply::finished, this, &VTHttpRequest::finished);
}

QNetworkRequest VTHttpRequest::secureRequest(const QUrl& url) {
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const std::string caFile = fnd::environmentSetting("SKL_UPDATE_CA_FILE", "");
    if (!caFile.empty()) {
        // The extra authorities join the system's instead of replacing them, so ordinary servers
        // still verify.
        QList<QSslCertificate> authorities = tls.caCertificates();
        authorities += QSslCertificate::fromPath(QString::fromStdString(caFile));
        tls.setCaCertificates(authorities);
    }
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    return request;
}

void VTHttpRequest::finished() {
    response += reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    // This is Qt's network error code, not the HTTP status; success gives 0.
    status = failed ? int(reply->error()) : 0;
    statusString = failed ? reply->errorString() : QString();
    // Deletion is put off because this runs inside a signal of the reply itself.
    reply->deleteLater();
    // The handler is called last and through a local copy, so no member is read after it returns.
    VTAbstractStreamEventHandler* handler = observer;
    if (!handler) return;
    if (failed)
        handler->handleErrorOccurred();
    else
        handler->handleEndEncountered();
}

// Disconnecting comes before abort, which emits finished and would otherwise report an error to
// the observer for a deliberate close. Repeated calls do no harm, as reply is a QPointer that
// clears itself on deletion.
void VTHttpRequest::close() {
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (network) network->deleteLater();
    network = nullptr;
}

void VTHttpSoftwareRegistrator::setData(const Form& form, unsigned long count) {
    // Form encoding: every character but letters, digits and "-._~" is percent-encoded.
    body.clear();
    // Stops at the smaller of count and the form's size. The pair "a b" and "c&d" becomes
    // a%20b=c%26d, so separators inside values can't split a field.
    for (unsigned long i = 0; i < count && i < form.size(); ++i) {
        if (i > 0) body += '&';
        body += QUrl::toPercentEncoding(form[i].first) + '=' + QUrl::toPercentEncoding(form[i].second);
    }
    contentType = "application/x-www-form-urlencoded";
}

// Parses whatever has arrived so far, so ask only once the observer has heard
// handleEndEncountered.
std::optional<fnd::PlistValue> VTHttpSoftwareRegistrator::getResponse() const {
    std::optional<fnd::PlistValue> reply =
        fnd::PlistValue::fromData(std::string_view(getRawResponse().constData(), size_t(getRawResponse().size())));
    if (!reply || !reply->isDictionary()) return std::nullopt;
    return reply;
}
