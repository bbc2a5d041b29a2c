/*
 * Sends the software details as one form post and passes the outcome to a delegate. beginAction()
 * puts host and path into the shared factory, has it build the request, registers itself as
 * observer and starts it; the stream events then end in handleEndEncountered() or
 * handleErrorOccurred(). Both clear the action before calling the delegate. An action therefore
 * serves one upload: clear() drops the host and path, and a later beginAction() would throw.
 */
#include "SDUploadAction.h"

#include "SoftwareDetails.h"
#include "VTException.h"

#include <QStringDecoder>

#include <syslog.h>

namespace {
constexpr int kUnreadableResponse = 7168;
constexpr qsizetype kLoggedReplyBytes = 300;

// A server's reply in a log line: cut short, control characters escaped.
QString loggable(const QString& reply) {
    // The limit counts characters before escaping, so the line can grow beyond 300: a newline
    // becomes the four characters \x0a. Escaping keeps the reply on a single log line.
    QString line;
    for (QChar c : reply.left(kLoggedReplyBytes))
        line += c.isPrint() ? QString(c) : QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    return reply.size() > kLoggedReplyBytes ? line + QStringLiteral("...") : line;
}
}  // namespace

std::optional<QString> SDUploader::getResponseAsCFStringRef() {
    // Stateless makes a sequence cut off at the end of the reply count as an error, instead of
    // being held back for a next piece.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString is what runs the decoding, so this has to come before
    // hasError() is asked.
    const QString text = utf8(getRawResponse());
    if (getRawResponse().isEmpty() || utf8.hasError()) {
        setStatus(kUnreadableResponse);
        return std::nullopt;
    }
    return text;
}

SDUploaderFactory& SDUploaderFactory::getInstance() {
    // The factory is created on first use and not destroyed at exit, so it stays usable while
    // other static objects are torn down.
    static SDUploaderFactory* instance = new SDUploaderFactory;
    return *instance;
}

std::unique_ptr<SDUploader> SDUploaderFactory::getSDUploadRequest(int productNumber, int editionNumber,
                                                                  const std::optional<QString>& bundleName,
                                                                  const std::optional<QString>& shortVersion,
                                                                  const std::optional<QString>& bundleVersion,
                                                                  const std::optional<QString>& firmwareVersion,
                                                                  const QString& driverVersion,
                                                                  const std::optional<QString>& deviceCode) const {
    if (!uploadHost || uploadHost->isEmpty() || !uploadPath || uploadPath->isEmpty())
        throw fnd::VTException(
            "Updater Error: Host or/and path of software details upload request are empty, please check url setting");
    VTHttpSoftwareRegistrator::Form form;
    // An absent value leaves its field out of the form, while an empty text is still sent as an
    // empty field.
    const auto add = [&form](const char* field, const std::optional<QString>& value) {
        if (value) form.emplace_back(QLatin1String(field), *value);
    };
    add("sd_uploader_form_rc_product_num", QString::number(productNumber));
    add("sd_uploader_form_rc_qv_edition_num", QString::number(editionNumber));
    add("sd_uploader_form_bundle_name", bundleName);
    add("sd_uploader_form_bundle_short_version_str", shortVersion);
    add("sd_uploader_form_bundle_version", bundleVersion);
    add("sd_uploader_form_driver_version", driverVersion);
    add("sd_uploader_form_firmware_version", firmwareVersion);
    add("sd_uploader_form_device_rc_code", deviceCode);
    auto request = std::make_unique<SDUploader>(*uploadHost, *uploadPath);
    request->setData(form, form.size());
    return request;
}

// details is kept as a reference, so the object has to outlive the action.
SDUploadAction::SDUploadAction(const std::optional<QString>& host, const std::optional<QString>& path,
                               SoftwareDetails& details)
    : requestHost(host), requestPath(path), details(details) {}

QString SDUploadAction::updaterLog(const QString& text, int type) {
    const QString line = QStringLiteral("Updater%1: %2")
                             .arg(type == 1   ? QStringLiteral(" Warning")
                                  : type == 2 ? QStringLiteral(" Error")
                                              : QString(),
                                  text);
    // The text goes through "%s" because it may quote a server's reply, whose percent signs must
    // not act as format directives. A type other than 1 or 2 is logged as a notice.
    syslog(type == 2 ? LOG_ERR : type == 1 ? LOG_WARNING : LOG_NOTICE, "%s", line.toUtf8().constData());
    qInfo("%s", qPrintable(line));
    return line;
}

void SDUploadAction::beginAction() {
    SDUploaderFactory& factory = SDUploaderFactory::getInstance();
    // The factory is shared by all actions, so its host and path are overwritten here, just before
    // the request is built from them.
    factory.setSwDetailsUploadHost(requestHost);
    factory.setSwDetailsUploadPath(requestPath);
    const std::optional<QString> firmware = details.getFirmwareVersion();
    const std::optional<QString> deviceCode = details.getDeviceCode();
    // A missing firmware version or device code earns a warning but does not stop the upload; the
    // form goes out without that field.
    if (!firmware) updaterLog(QStringLiteral("Firmware version string is empty"), 1);
    if (!deviceCode) updaterLog(QStringLiteral("DeviceCode is empty"), 1);
    try {
        pRequest =
            factory.getSDUploadRequest(details.getProductNumber(), details.getEditionNumber(), details.getBundleName(),
                                       details.getShortBundleVersionString(), details.getBundleVersion(), firmware,
                                       SoftwareDetails::getDriverVersion(), deviceCode);
    } catch (const fnd::VTException& e) {
        throw fnd::VTException("", std::string("Invalid build SDUpload request: ") + e.what());
    }
    // The observer is set before execute() so that no event of the request can be missed.
    pRequest->setObserver(this);
    pRequest->execute();
}

void SDUploadAction::handleEndEncountered() {
    // The reply is held in a local because clear() gives up the request before the delegate is
    // called.
    const std::optional<fnd::PlistValue> reply = pRequest->getResponse();
    // A dictionary that came with a non-zero status is logged as an error but still handed to the
    // delegate.
    if (reply && pRequest->getStatus() != 0)
        updaterLog(QStringLiteral("XML response parser ended with error. Check the server-side script and URL"), 2);
    if (!reply) {
        if (const std::optional<QString> text = pRequest->getResponseAsCFStringRef())
            updaterLog(QStringLiteral("Server responds: %1").arg(loggable(*text)), 2);
        updaterLog(QStringLiteral("Upload software details action: response dictionary is null"), 2);
    }
    // clear() nulls the delegate, so it is saved first. After the clearing only locals are used,
    // which lets the delegate destroy this action from within its callback.
    SDUploadActionDelegate* receiver = delegate;
    clear();
    if (receiver) receiver->endWithDataDictionary(reply);
}

void SDUploadAction::handleErrorOccurred() {
    // The same order as in handleEndEncountered(): save the delegate, clear, then call it.
    SDUploadActionDelegate* receiver = delegate;
    clear();
    if (receiver) receiver->errorOccured();
}

void SDUploadAction::clear() {
    if (pRequest) {
        // The request lives on until the event loop deletes it, so it is detached here to keep
        // late events from reaching this action.
        pRequest->setObserver(nullptr);
        pRequest.release()->deleteLater();  // its reply may still be on the stack
    }
    delegate = nullptr;
    requestHost.reset();
    requestPath.reset();
}
