/*
 * Turns a database type text and its field values into the matching record class. A table maps
 * each type to a factory function, and the access point is set afterwards because the record
 * constructors do not take it.
 */
#include "BearerConfigs.h"

namespace {

// Gives the constructors one plain function signature, so that the table can hold them as
// pointers.
template <class Record>
ConfigPtr make(qint32 id, const QString& name, bool useUsername, const QString& username, bool usePassword,
               const QString& password, qint32 priority) {
    return std::make_shared<Record>(id, name, useUsername, username, usePassword, password, priority);
}

}  // namespace

ConfigPtr makeBearerConfig(const QString& type, qint32 id, const QString& name, bool useUsername,
                           const QString& username, bool usePassword, const QString& password, qint32 priority,
                           const QString& accessPoint) {
    using Factory = ConfigPtr (*)(qint32, const QString&, bool, const QString&, bool, const QString&, qint32);
    static const struct {
        const char* type;
        Factory factory;
    } kTypes[] = {{"gprs", make<ConfigGPRS>},
                  {"edge", make<ConfigEDGE>},
                  {"umts", make<ConfigUMTS>},
                  {"wap", make<ConfigWAP>},
                  {"mms", make<ConfigMMS>}};
    for (const auto& row : kTypes) {
        if (type.compare(QLatin1String(row.type), Qt::CaseInsensitive) != 0) continue;
        ConfigPtr record = row.factory(id, name, useUsername, username, usePassword, password, priority);
        // The two base classes keep the access point in different fields. The static cast holds
        // only while each table row that is not a PacketBearerConfig is a PortalConfig.
        if (auto* packet = dynamic_cast<PacketBearerConfig*>(record.get()))
            packet->apn(accessPoint);
        else
            static_cast<PortalConfig*>(record.get())->apnPhoneNumber(accessPoint);
        return record;
    }
    return nullptr;
}
