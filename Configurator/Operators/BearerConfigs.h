#pragma once
// The records of the packet bearers (an APN) and of WAP and MMS (an APN or dial-in number).
#include "Config.h"

class PacketBearerConfig : public Config {
  public:
    virtual QString apn() const { return network_apn; }
    virtual void apn(const QString& value) { network_apn = value; }

  protected:
    using Config::Config;

  private:
    QString network_apn;
};

class PortalConfig : public Config {
  public:
    virtual QString apnPhoneNumber() const { return apn_phone_number; }
    virtual void apnPhoneNumber(const QString& value) { apn_phone_number = value; }

  protected:
    using Config::Config;

  private:
    QString apn_phone_number;
};

// One record class per type; the classes differ only in their type text.
template <const char* Type, class Base>
class TypedConfig : public Base {
  public:
    TypedConfig(qint32 id, const QString& name, bool useUsername, const QString& username, bool usePassword,
                const QString& password, qint32 priority)
        : Base(Type, id, name, useUsername, username, usePassword, password, priority) {}
};

inline constexpr char kGprsType[] = "gprs";
inline constexpr char kEdgeType[] = "edge";
inline constexpr char kUmtsType[] = "umts";
inline constexpr char kWapType[] = "wap";
inline constexpr char kMmsType[] = "mms";
using ConfigGPRS = TypedConfig<kGprsType, PacketBearerConfig>;
using ConfigEDGE = TypedConfig<kEdgeType, PacketBearerConfig>;
using ConfigUMTS = TypedConfig<kUmtsType, PacketBearerConfig>;
using ConfigWAP = TypedConfig<kWapType, PortalConfig>;
using ConfigMMS = TypedConfig<kMmsType, PortalConfig>;

// The record of a database type ("gprs", "edge", "umts", "wap", "mms", letter case ignored)
// with its access point set; null for "csd" and every other type.
ConfigPtr makeBearerConfig(const QString& type, qint32 id, const QString& name, bool useUsername,
                           const QString& username, bool usePassword, const QString& password, qint32 priority,
                           const QString& accessPoint);
