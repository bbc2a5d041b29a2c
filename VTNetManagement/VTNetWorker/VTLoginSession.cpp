/*
 * Asks logind over the system bus, once in the constructor, which session holds the calling
 * process, and turns the answer into an id, attribute bits and a small dictionary. The getters
 * read that snapshot, so the console state they return does not follow later changes. Changes
 * reach a listener by another way: a watch object subscribes to the session's change signal and
 * calls a plain function pointer. The watch needs the session path that the constructor stored, so
 * without a session none is installed.
 */
#include "VTLoginSession.h"

#include "Exceptions.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <unistd.h>

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kSessionInterface = "org.freedesktop.login1.Session";

// A call to logind, answered or failed; plain messages, so that no interface is introspected.
QDBusMessage callLogind(const QString& path, const char* interface, const char* method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kLogind, path, interface, method);
    call.setArguments(arguments);
    // Blocks until logind answers or the bus gives up. A failure comes back as an error message,
    // which makes the QDBusReply built from it invalid, so callers test isValid() instead of
    // catching anything.
    return QDBusConnection::systemBus().call(call);
}

// One property of the session object, or an invalid value.
QVariant sessionProperty(const QString& path, const char* name) {
    // Get wraps the value in a D-Bus variant, hence the second unwrapping below.
    const QDBusReply<QDBusVariant> reply =
        callLogind(path, "org.freedesktop.DBus.Properties", "Get", {QString(kSessionInterface), QString(name)});
    return reply.isValid() ? reply.value().variant() : QVariant();
}

uint32_t sessionUid(const QVariant& user) {
    // "User" is a (uo) structure.
    if (!user.canConvert<QDBusArgument>()) return 0;
    const QDBusArgument argument = user.value<QDBusArgument>();
    uint32_t uid = 0;
    QDBusObjectPath path;
    // The fields come out in the order they were sent, so the uid is read first; the object path
    // after it is read but not used.
    argument.beginStructure();
    argument >> uid >> path;
    argument.endStructure();
    return uid;
}

}  // namespace

// Follows the session's "Active" property and tells the handler when it changes.
class LoginSessionWatch : public QObject {
    Q_OBJECT
  public:
    LoginSessionWatch(QString path, bool active, VTLoginSessionHandler handler, void* userData)
        : path_(std::move(path)), active_(active), handler_(handler), userData_(userData) {
        // The signal is sent for the whole session object, so the slot has to sort out the
        // interface itself. The SLOT text must match the slot's parameter types, since Qt looks it
        // up by string at run time.
        QDBusConnection::systemBus().connect(kLogind, path_, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                             this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    }
    ~LoginSessionWatch() override {
        QDBusConnection::systemBus().disconnect(kLogind, path_, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                                this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    }

  private slots:
    // The signal gives new values in one argument and, in the other, bare names of properties
    // whose value must be fetched. With active_ true, a change to false calls the handler with 11;
    // a repeated false is then dropped.
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated) {
        if (interface != kSessionInterface) return;
        QVariant active = changed.value("Active");
        if (!active.isValid() && invalidated.contains("Active")) active = sessionProperty(path_, "Active");
        if (!active.isValid() || active.toBool() == active_) return;
        // Stored before the handler runs, so the watch already holds the new state during the
        // call.
        active_ = active.toBool();
        handler_(active_ ? kVTLoginSessionActivated : kVTLoginSessionDeactivated, userData_);
    }

  private:
    QString path_;
    // The state last told to the handler, or at first the one read at installation.
    bool active_;
    VTLoginSessionHandler handler_;
    void* userData_;
};

// Each early return leaves the members at their defaults. Path and dictionary are set only after
// the properties were read, so they are present or absent together.
VTLoginSession::VTLoginSession() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    // Fails for a process that belongs to no session, such as a system service.
    const QDBusReply<QDBusObjectPath> session = callLogind("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                           "GetSessionByPID", {uint32_t(::getpid())});
    if (!session.isValid()) return;
    const QString path = session.value().path();
    const QDBusReply<QVariantMap> all =
        callLogind(path, "org.freedesktop.DBus.Properties", "GetAll", {QString(kSessionInterface)});
    if (!all.isValid() || !all.value().contains("Name")) return;
    const QVariantMap properties = all.value();
    const QVariant name = properties.value("Name");
    sessionPath_ = path.toStdString();
    sessionId_ = properties.value("Audit").toUInt();
    const uint32_t uid = sessionUid(properties.value("User"));
    const QString type = properties.value("Type").toString();
    if (uid == 0) attributes_ |= RootSession;
    // The bits add up: a remote session of type "tty" with a terminal gets 32 + 4096 = 4128, a
    // local Wayland one without a terminal just 16.
    if (type == "x11" || type == "wayland" || type == "mir") attributes_ |= GraphicAccess;
    if (!properties.value("TTY").toString().isEmpty()) attributes_ |= TTYAvailable;
    if (properties.value("Remote").toBool()) attributes_ |= RemoteSession;
    sessionDictionary_ = fnd::PlistValue::Dictionary{
        {"kCGSSessionUserIDKey", int64_t(uid)},
        {"kCGSSessionUserNameKey", name.toString().toStdString()},
        {"kCGSSessionOnConsoleKey", properties.value("Active").toBool()},
    };
}

// Defined here because the unique_ptr member can delete LoginSessionWatch only where that class is
// complete.
VTLoginSession::~VTLoginSession() = default;

// Only a missing dictionary throws; an unknown key gives a default-constructed value.
fnd::PlistValue VTLoginSession::getSessionInfoByKey(const std::string& key) const {
    if (!sessionDictionary_) VT_THROW("Session info not available");
    const fnd::PlistValue* value = sessionDictionary_->find(key);
    return value ? *value : fnd::PlistValue();
}

uid_t VTLoginSession::getUserUID() const { return uid_t(getSessionInfoByKey("kCGSSessionUserIDKey").intValue()); }

std::string VTLoginSession::getSessionUserName() const {
    return getSessionInfoByKey("kCGSSessionUserNameKey").stringValue();
}

bool VTLoginSession::isSessionOnConsole() const { return getSessionInfoByKey("kCGSSessionOnConsoleKey").boolValue(); }

// Adapts the listener object to the handler form. The lambda captures nothing, so it converts to a
// function pointer, and the listener travels as userData. Only the raw pointer is kept, so the
// listener must outlive this object.
void VTLoginSession::addSessionListener(VTLoginSessionListener* listener) {
    if (listener_ || !listener) return;
    listener_ = listener;
    addSessionListener(
        [](int kind, void* userData) {
            auto* l = static_cast<VTLoginSessionListener*>(userData);
            if (kind == kVTLoginSessionDeactivated) l->sessionDeactivated();
            if (kind == kVTLoginSessionActivated) l->sessionActivated();
        },
        listener);
}

// Both overloads share the one watch, so whichever installs it first shuts out the other. Active
// is read anew instead of from the dictionary, because the session may have been switched since
// construction.
void VTLoginSession::addSessionListener(VTLoginSessionHandler handler, void* userData) {
    if (eventHandler_ || !handler || sessionPath_.empty()) return;
    const QString path = QString::fromStdString(sessionPath_);
    eventHandler_ =
        std::make_unique<LoginSessionWatch>(path, sessionProperty(path, "Active").toBool(), handler, userData);
}

#include "VTLoginSession.moc"
