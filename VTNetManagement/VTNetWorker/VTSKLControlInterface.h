#pragma once
// Where the main application's control object is reached: its well-known name on the session bus
// (the name it registers, with the prefix D-Bus needs), its object path and interface.
inline constexpr const char* kVTSKLControlServiceName = "veltrane.VTSKLProfileModulName_veltrane";
inline constexpr const char* kVTSKLControlObjectPath = "/VTSKLManager";
inline constexpr const char* kVTSKLExternalCommProtocol = "veltrane.VTSKLExternalCommProtocol";
