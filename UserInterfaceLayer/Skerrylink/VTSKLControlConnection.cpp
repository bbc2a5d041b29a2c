/*
 * Serves two method interfaces under one object path on the session bus and offers static calls
 * that reach an already running copy. registerOnSessionBus takes the bus name and then the path;
 * from then on handleMessage checks the sender's user id, picks handleExternal or handleTslm by
 * interface, and these match the method name and, where arguments are expected, the signature
 * before they act. A handler returns true once it has dealt with a message and false to leave it
 * to Qt as unhandled. The manager is a plain pointer used without a null check, so it must outlive
 * the registration.
 */
#include "VTSKLControlConnection.h"

#include "VTSKLControlInterface.h"
#include "VTSKLManager.h"
#include "VTSKLSentProfile.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <unistd.h>

namespace {

// Only describes the two interfaces to callers; the handlers compare names and signatures
// themselves, so a method changed there has to be changed here as well. In the types, s is a
// string, b a boolean and u an unsigned 32-bit number.
const char* kIntrospection = R"(  <interface name="veltrane.VTSKLExternalCommProtocol">
    <method name="invokeConfiguration">
      <annotation name="org.freedesktop.DBus.Method.NoReply" value="true"/>
    </method>
    <method name="sklIsReadyForInvocation"><arg type="b" direction="out"/></method>
    <method name="sklIsBusy"><arg type="b" direction="out"/></method>
    <method name="invokeProcess"/>
    <method name="reopen"/>
    <method name="invokeDockMenuItem">
      <arg name="action" type="s" direction="in"/><arg type="b" direction="out"/>
    </method>
  </interface>
  <interface name="veltrane.VTSKL_TslmComunicationProtokol">
    <method name="registerClient">
      <arg name="client" type="s" direction="in"/><arg name="name" type="s" direction="in"/>
      <arg type="b" direction="out"/>
    </method>
    <method name="unregisterClientWithName">
      <arg name="name" type="s" direction="in"/><arg type="b" direction="out"/>
    </method>
    <method name="addProfileName">
      <arg name="ProfileName" type="s" direction="in"/><arg name="ProviderName" type="s" direction="in"/>
      <arg name="DeviceName" type="s" direction="in"/><arg name="Protokoll" type="s" direction="in"/>
      <arg name="UserName" type="s" direction="in"/><arg name="Password" type="s" direction="in"/>
      <arg name="DNSaddresses" type="s" direction="in"/><arg name="DialNumber" type="s" direction="in"/>
      <arg name="ReadSpeed" type="u" direction="in"/><arg name="WriteSpeed" type="u" direction="in"/>
      <arg name="ModemName" type="s" direction="in"/><arg name="CoreInitString" type="s" direction="in"/>
      <arg name="ConnectInitString" type="s" direction="in"/><arg name="DeviceId" type="u" direction="in"/>
      <arg name="GPRSSetup" type="s" direction="in"/><arg name="OperatorID" type="u" direction="in"/>
      <arg name="RoamingSituation" type="b" direction="in"/><arg name="HomeProviderName" type="s" direction="in"/>
      <arg name="HomeOperatorID" type="u" direction="in"/><arg name="PinNr" type="s" direction="in"/>
      <arg name="ManualselectedNetwork" type="b" direction="in"/><arg name="ImsiNumber" type="s" direction="in"/>
      <arg name="ImeiNumber" type="s" direction="in"/><arg type="b" direction="out"/>
    </method>
    <method name="sendLastErrorCode">
      <arg name="code" type="u" direction="in"/><arg name="description" type="s" direction="in"/>
      <arg type="b" direction="out"/>
    </method>
  </interface>
)";

// Nothing is sent to callers that set the no-reply flag. The constant true lets a handler return
// this call directly as "handled".
bool sendReply(const QDBusConnection& connection, const QDBusMessage& message, const QVariantList& values = {}) {
    if (message.isReplyRequired()) connection.send(message.createReply(values));
    return true;
}

bool sendError(const QDBusConnection& connection, const QDBusMessage& message, const QString& name,
               const QString& text) {
    connection.send(message.createErrorReply(name, text));
    return true;
}

// A call of the external protocol on the copy that has the name; never starts one.
QDBusMessage callRunningCopy(const char* method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kVTSKLControlServiceName, kVTSKLControlObjectPath,
                                                       kVTSKLExternalCommProtocol, method);
    call.setArguments(arguments);
    // Without this the bus could launch the program when the name has no owner.
    call.setAutoStartService(false);
    // Blocks the calling thread for up to 10 seconds; a missing owner, a refusal and a timeout all
    // come back as an error message.
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
}

}  // namespace

VTSKLControlConnection::~VTSKLControlConnection() {
    // An instance that never registered has no name or path to give back.
    if (!registered) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kVTSKLControlObjectPath);
    bus.unregisterService(kVTSKLControlServiceName);
}

bool VTSKLControlConnection::registerOnSessionBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    // The name works as a single-instance lock: with no queueing and no replacement, a second
    // program is turned down at once and the first keeps the name.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(kVTSKLControlServiceName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) return false;
    if (!bus.registerVirtualObject(kVTSKLControlObjectPath, this)) {
        // Gives the name back, so a failed registration leaves nothing claimed.
        bus.unregisterService(kVTSKLControlServiceName);
        return false;
    }
    registered = true;
    return true;
}

bool VTSKLControlConnection::reopenRunningCopy() {
    return callRunningCopy("reopen", {}).type() == QDBusMessage::ReplyMessage;
}

std::optional<bool> VTSKLControlConnection::invokeDockMenuItemOfRunningCopy(const QString& action) {
    const QDBusMessage reply = callRunningCopy("invokeDockMenuItem", {action});
    // An error reply counts as no answer; a reply without arguments reads as false, because
    // value(0) then gives an invalid variant.
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return reply.arguments().value(0).toBool();
}

QString VTSKLControlConnection::introspect(const QString&) const { return QString::fromLatin1(kIntrospection); }

bool VTSKLControlConnection::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    // Only this user's programs may drive the application or hand it a profile.
    const QDBusReply<uint> uid = connection.interface()->serviceUid(message.service());
    // The id comes from the bus daemon and not from the message's content; a failed lookup is
    // refused like a foreign user.
    if (!uid.isValid() || uid.value() != ::getuid())
        return sendError(connection, message, "org.freedesktop.DBus.Error.AccessDenied",
                         "Only programs of the same user may use this interface");
    if (message.interface() == kVTSKLExternalCommProtocol) return handleExternal(message, connection);
    if (message.interface() == kVTSKLTslmComunicationProtokol) return handleTslm(message, connection);
    // A call that names no interface ends here too, even if its method name would match.
    return false;
}

bool VTSKLControlConnection::handleExternal(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    if (member == "invokeConfiguration") {
        // Declared as NoReply in the introspection, so nothing is sent back.
        manager->invokeConfiguration();
        return true;
    }
    if (member == "sklIsReadyForInvocation")
        return sendReply(connection, message, {manager->sklIsReadyForInvocation()});
    if (member == "sklIsBusy") return sendReply(connection, message, {manager->sklIsBusy()});
    if (member == "invokeProcess") {
        // The reply goes out after the manager returns, so a waiting caller waits for the whole
        // call.
        manager->invokeProcess();
        return sendReply(connection, message);
    }
    if (member == "reopen") {
        manager->reopen();
        return sendReply(connection, message);
    }
    if (member == "invokeDockMenuItem" && message.signature() == "s")
        return sendReply(connection, message, {manager->invokeDockMenuItem(message.arguments().value(0).toString())});
    return false;
}

bool VTSKLControlConnection::handleTslm(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    const QString signature = message.signature();
    // This method and the next are known but answer with an error; a wrong signature falls through
    // to false instead.
    if (member == "registerClient" && signature == "ss")
        return sendError(connection, message, kVTSKLNSExceptionError, "registerClient not implemented and not used");
    if (member == "unregisterClientWithName" && signature == "s")
        return sendError(connection, message, kVTSKLNSExceptionError,
                         "unregisterClientWithName not implemented and not used");
    if (member == "addProfileName" && signature == kVTSKLAddProfileNameSignature)
        return sendReply(connection, message, {manager->addProfileName(sentProfileFromArguments(message.arguments()))});
    // The signature check guarantees the two arguments that are indexed below.
    if (member == "sendLastErrorCode" && signature == "us") {
        const QVariantList a = message.arguments();
        return sendReply(connection, message, {manager->sendLastErrorCode(a[0].toUInt(), a[1].toString())});
    }
    return false;
}
