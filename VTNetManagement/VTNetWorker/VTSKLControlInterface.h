#pragma once
// Where the main application's control object is reached: its well-known name on the session bus
// (the name it registers, with the prefix D-Bus needs), its object path and interfaces.
inline constexpr const char* kVTSKLControlServiceName = "veltrane.VTSKLProfileModulName_veltrane";
inline constexpr const char* kVTSKLControlObjectPath = "/VTSKLManager";
// invokeConfiguration (no reply), sklIsReadyForInvocation -> b, sklIsBusy -> b, invokeProcess,
// reopen (the main window comes forward, as at another start of the program).
inline constexpr const char* kVTSKLExternalCommProtocol = "veltrane.VTSKLExternalCommProtocol";
// registerClient(ss) and unregisterClientWithName(s) always fail; addProfileName with the 23
// values (kVTSKLAddProfileNameSignature; the PIN is digit text) -> b;
// sendLastErrorCode(us) -> b.
inline constexpr const char* kVTSKLTslmComunicationProtokol = "veltrane.VTSKL_TslmComunicationProtokol";
inline constexpr const char* kVTSKLAddProfileNameSignature = "ssssssssuusssusubsusbss";
// The error of a call that raised in the application; its message is the reason.
inline constexpr const char* kVTSKLNSExceptionError = "veltrane.Error.NSException";
