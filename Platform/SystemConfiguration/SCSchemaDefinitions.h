/*
 * Spells the dictionary keys and fixed values of the network configuration in one place, so that
 * code writing an entry and code looking it up agree on the text. The strings end up in stored and
 * published data, so changing one cuts the code off from entries written under the old spelling.
 * They are plain character pointers: compare their contents, since == between two pointers
 * compares addresses.
 */
#pragma once
// Names of the network configuration's keys and values, as plain strings.
namespace sc {

inline constexpr const char* kSCPrefCurrentSet = "CurrentSet";
inline constexpr const char* kSCPrefNetworkServices = "NetworkServices";
inline constexpr const char* kSCPrefSets = "Sets";
inline constexpr const char* kSCCompNetwork = "Network";
inline constexpr const char* kSCCompGlobal = "Global";
inline constexpr const char* kSCCompService = "Service";
// The same text as kSCEntNetInterface below; the two must stay equal only as far as data uses
// both.
inline constexpr const char* kSCCompInterface = "Interface";
inline constexpr const char* kSCEntNetIPv4 = "IPv4";
inline constexpr const char* kSCEntNetDNS = "DNS";
inline constexpr const char* kSCEntNetInterface = "Interface";
inline constexpr const char* kSCEntNetPPP = "PPP";
inline constexpr const char* kSCEntNetModem = "Modem";
inline constexpr const char* kSCEntNetLink = "Link";
inline constexpr const char* kSCResvInactive = "__INACTIVE__";
// A dictionary holding this key stands for another path, which path lookups in the preferences
// follow.
inline constexpr const char* kSCResvLink = "__LINK__";
inline constexpr const char* kSCPropNetServiceOrder = "ServiceOrder";
inline constexpr const char* kSCPropUserDefinedName = "UserDefinedName";
inline constexpr const char* kSCPropInterfaceName = "InterfaceName";
inline constexpr const char* kSCPropNetInterfaceDeviceName = "DeviceName";
inline constexpr const char* kSCPropNetInterfaceType = "Type";
inline constexpr const char* kSCPropNetInterfaceSubType = "SubType";
inline constexpr const char* kSCPropNetInterfaceHardware = "Hardware";
inline constexpr const char* kSCPropNetModemConnectionScript = "ConnectionScript";
inline constexpr const char* kSCPropNetModemSpeed = "Speed";
inline constexpr const char* kSCPropNetDNSServerAddresses = "ServerAddresses";
// An array even for a single address, as are the DNS servers and destination addresses the PPP
// controller publishes.
inline constexpr const char* kSCPropNetIPv4Addresses = "Addresses";
inline constexpr const char* kSCPropNetIPv4SubnetMasks = "SubnetMasks";
inline constexpr const char* kSCPropNetIPv4DestAddresses = "DestAddresses";
// A single string, unlike the address lists; for a PPP link the controller stores the remote
// address here.
inline constexpr const char* kSCPropNetIPv4Router = "Router";
inline constexpr const char* kSCPropNetIPv4ConfigMethod = "ConfigMethod";
inline constexpr const char* kSCPropNetPPPCommRemoteAddress = "CommRemoteAddress";
inline constexpr const char* kSCPropNetPPPAuthName = "AuthName";
inline constexpr const char* kSCPropNetPPPAuthPassword = "AuthPassword";
inline constexpr const char* kSCPropNetPPPIdleReminder = "IdleReminder";
inline constexpr const char* kSCPropNetPPPIdleReminderTimer = "IdleReminderTimer";
inline constexpr const char* kSCPropNetPPPDisconnectOnIdle = "DisconnectOnIdle";
inline constexpr const char* kSCPropNetPPPDisconnectOnIdleTimer = "DisconnectOnIdleTimer";
inline constexpr const char* kSCPropNetPPPSessionTimer = "SessionTimer";
inline constexpr const char* kSCPropNetPPPUseSessionTimer = "UseSessionTimer";
inline constexpr const char* kSCPropNetPPPStatus = "Status";
// The PPP controller adds this only once a link has an exit code, so a reader must expect it to be
// absent.
inline constexpr const char* kSCPropNetPPPLastCause = "LastCause";
inline constexpr const char* kSCValNetInterfaceTypeEthernet = "Ethernet";
inline constexpr const char* kSCValNetInterfaceTypeFireWire = "FireWire";
inline constexpr const char* kSCValNetInterfaceTypePPP = "PPP";
inline constexpr const char* kSCValNetInterfaceSubTypePPPSerial = "PPPSerial";

}  // namespace sc
