/*
 * Both public methods end in one private routine, which looks for the service on the session bus,
 * calls the named method there and waits for the answer, so true means that the application itself
 * replied true.
 */
#include "VTProfileSender.h"

#include "NSLog.h"
#include "VTSKLControlInterface.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

bool VTProfileSender::sendProfile(const QVariantList& values) { return send("addProfileName", values); }

bool VTProfileSender::sendError(uint code, const QString& description) {
    return send("sendLastErrorCode", {code, description});
}

bool VTProfileSender::send(const QString& method, const QVariantList& arguments) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kVTSKLControlServiceName).value()) {
        fnd::NSLog("couldn't connect with server\n");
        return false;
    }
    fnd::NSLog("Connected with server\n");
    QDBusMessage call = QDBusMessage::createMethodCall(kVTSKLControlServiceName, kVTSKLControlObjectPath,
                                                       kVTSKLTslmComunicationProtokol, method);
    call.setArguments(arguments);
    // Blocks for at most 60 seconds; after that Qt returns an error message, which the type check
    // below turns into false.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 60000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        fnd::NSLog("%s failed: %s", method.toUtf8().constData(), reply.errorMessage().toUtf8().constData());
        return false;
    }
    // A reply without arguments yields an invalid QVariant here, which reads as false.
    return reply.arguments().value(0).toBool();
}
