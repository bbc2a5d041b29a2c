/*
 * Builds the module list by joining three sources: the kernel's table of loaded modules, the USB
 * interfaces udev knows, and the module files libkmod finds for the running kernel.
 * createDefaultCollector first gathers names from the first two in a set, which drops duplicates
 * and fixes the order, then fills one VTKext per name. A module libkmod can't resolve still gets
 * its record, with the fields that depend on it left at their defaults, so an entry may hold
 * little more than a name.
 */
#include "VTKextCollector.h"

#include <libkmod.h>
#include <libudev.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "VTSKLSupportInfoSettings.h"

namespace {

const char* const kDefaultModules =
    "usbserial,option,cdc_acm,cdc_ether,cdc_ncm,cdc_wdm,qmi_wwan,huawei_cdc_ncm,sierra,sierra_net,"
    "ppp_generic,ppp_async,ppp_synctty,ppp_deflate,bsd_comp,slhc";

// One row of the loaded table. Being in the map means the module is listed; live tells whether its
// state column read "Live", so a module still loading or unloading is present but not live.
struct LoadedModule {
    bool live = false;
};

// <ProcRoot>/modules: "name size users dependents state address" a line.
std::map<std::string, LoadedModule> loadedModules(const std::string& procRoot) {
    std::map<std::string, LoadedModule> loaded;
    std::ifstream modules(procRoot + "/modules");
    for (std::string line; std::getline(modules, line);) {
        std::istringstream fields(line);
        std::string name, size, users, dependents, state;
        // A line with fewer than five fields is skipped whole. "slhc 20480 1 ppp_generic, Live
        // 0x0" gives the key "slhc" with live true; the address is left unread.
        if (fields >> name >> size >> users >> dependents >> state) loaded[name].live = state == "Live";
    }
    return loaded;
}

// The vendor and product names of hwdata's usb.ids, keyed "vvvv" and "vvvv:pppp".
std::map<std::string, std::string> usbNames(const std::string& path) {
    // Product lines carry only their own id, so the vendor last seen is kept and put in front:
    // "abcd  Acme" followed by a tab and "0001  Modem" stores "abcd" as Acme and "abcd:0001" as
    // Modem. A file that can't be opened gives an empty map, and devices then show their numbers
    // alone.
    std::map<std::string, std::string> names;
    std::ifstream ids(path);
    std::string vendor;
    for (std::string line; std::getline(ids, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("C ", 0) == 0) break;  // the device classes follow the vendors
        // One leading tab marks a product, two mark an interface below it, which the check after
        // next drops.
        const bool product = line[0] == '\t' && line.size() > 6 && line[1] != '\t';
        const std::string entry = product ? line.substr(1) : line;
        if (entry.size() < 7 || (line[0] == '\t' && !product)) continue;
        // Four id digits and two spaces come before the name, hence offset 6; the size check above
        // leaves at least one character of name.
        const std::string id = entry.substr(0, 4), name = entry.substr(6);
        if (product) {
            names[vendor + ":" + id] = name;
        } else {
            vendor = id;
            names[id] = name;
        }
    }
    return names;
}

std::string attribute(udev_device* device, const char* name) {
    const char* value = udev_device_get_sysattr_value(device, name);
    return value ? value : "";
}

// The module of every driver bound to a USB interface, with the devices it drives.
std::map<std::string, std::set<std::string>> usbInterfaceModules() {
    std::map<std::string, std::set<std::string>> modules;
    const std::map<std::string, std::string> names =
        usbNames(VTSKLSupportInfoSettings::value("UsbIds", "/usr/share/hwdata/usb.ids"));
    udev* context = udev_new();
    if (!context) return modules;
    udev_enumerate* enumerate = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(enumerate, "usb");
    udev_enumerate_add_match_property(enumerate, "DEVTYPE", "usb_interface");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        udev_device* interface = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!interface) continue;
        // The driver's name is only the fallback for when the module link can't be read, as with a
        // driver built into the kernel. The link is preferred because a driver and its module may
        // be named differently.
        const char* driver = udev_device_get_driver(interface);
        if (!driver) driver = udev_device_get_property_value(interface, "DRIVER");
        std::error_code error;
        const std::filesystem::path module =
            std::filesystem::read_symlink(std::string(udev_device_get_syspath(interface)) + "/driver/module", error);
        std::string name = error ? std::string(driver ? driver : "") : module.filename().string();
        // The kernel lists its modules with underscores, so a name with dashes would miss the
        // loaded table: "cdc-acm" becomes "cdc_acm".
        std::replace(name.begin(), name.end(), '-', '_');
        // The vendor and product ids are attributes of the whole device, not of its interfaces.
        // The parent belongs to the interface's udev_device, so it gets no unref of its own and
        // must not be used after the one below.
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(interface, "usb", "usb_device");
        if (!name.empty() && usb) {
            const std::string vendor = attribute(usb, "idVendor"), product = attribute(usb, "idProduct");
            std::string device = vendor + ":" + product;
            const auto vendorName = names.find(vendor), productName = names.find(device);
            if (vendorName != names.end()) device += " " + vendorName->second;
            if (productName != names.end()) device += " " + productName->second;
            // A device with several interfaces on one driver yields the same text each time; the
            // set keeps it once.
            modules[name].insert(device);
        }
        udev_device_unref(interface);
    }
    udev_enumerate_unref(enumerate);
    udev_unref(context);
    return modules;
}

// With an empty root this is the usual /lib/modules/<release>, where the release is that of the
// running kernel, as uname reports it.
std::string modulesFolder() {
    struct utsname system {};
    uname(&system);
    return VTSKLSupportInfoSettings::value("ModulesRoot") + "/lib/modules/" + system.release;
}

}  // namespace

std::unique_ptr<VTKextCollector> VTKextCollector::createDefaultCollector() {
    auto collector = std::make_unique<VTKextCollector>();
    const std::map<std::string, LoadedModule> loaded =
        loadedModules(VTSKLSupportInfoSettings::value("ProcRoot", "/proc"));
    const std::map<std::string, std::set<std::string>> usb = usbInterfaceModules();
    std::set<std::string> wanted;
    std::stringstream list(VTSKLSupportInfoSettings::value("KernelModules", kDefaultModules));
    // Listed names count only when loaded. They are compared exactly, so a space after a comma in
    // the setting would keep a name from matching.
    for (std::string name; std::getline(list, name, ',');)
        if (loaded.contains(name)) wanted.insert(name);
    // USB names are added without looking at the loaded table, so a driver that is not a loaded
    // module also appears, as inactive.
    for (const auto& [name, devices] : usb) wanted.insert(name);

    const std::string folder = modulesFolder();
    kmod_ctx* context = kmod_new(folder.c_str(), nullptr);
    for (const std::string& name : wanted) {
        VTKext extension;
        extension.name = name;
        const auto found = loaded.find(name);
        extension.active = found != loaded.end() && found->second.live;
        kmod_module* module = nullptr;
        // A null context skips the whole libkmod part; path, version and the dependency verdict
        // then keep their defaults.
        if (context && kmod_module_new_from_name(context, name.c_str(), &module) == 0) {
            if (const char* path = kmod_module_get_path(module)) extension.path = path;
            kmod_list* info = nullptr;
            if (kmod_module_get_info(module, &info) >= 0) {
                std::string srcversion;
                kmod_list* item = nullptr;
                kmod_list_foreach(item, info) {
                    const std::string key = kmod_module_info_get_key(item), value = kmod_module_info_get_value(item);
                    if (key == "version") extension.version = value;
                    if (key == "srcversion") srcversion = value;
                    if (key == "description") extension.description = value;
                    if (key == "vermagic") extension.vermagic = value;
                }
                // Many modules declare no version; the source checksum then stands in. This waits
                // until the loop ends because the keys may come in either order.
                if (extension.version.empty()) extension.version = srcversion;
                kmod_module_info_free_list(info);
            }
            // Starts true and is cleared by the first dependency absent from the loaded table, so
            // a module with no dependencies counts as valid, while one libkmod could not resolve
            // stays false.
            extension.dependenciesValid = true;
            kmod_list* dependencies = kmod_module_get_dependencies(module);
            kmod_list* item = nullptr;
            kmod_list_foreach(item, dependencies) {
                // kmod_module_get_module hands out a new reference, so each is released here,
                // apart from the list's own references freed after the loop.
                kmod_module* dependency = kmod_module_get_module(item);
                if (!loaded.contains(kmod_module_get_name(dependency))) extension.dependenciesValid = false;
                kmod_module_unref(dependency);
            }
            kmod_module_unref_list(dependencies);
            kmod_module_unref(module);
        }
        struct stat file {};
        if (!extension.path.empty() && stat(extension.path.c_str(), &file) == 0) extension.modified = file.st_mtime;
        // Valid means that a module file is known and this process may read it; whether the module
        // is loaded plays no part.
        extension.valid = !extension.path.empty() && access(extension.path.c_str(), R_OK) == 0;
        // Devices follow the modinfo description, parted by "; ", so this must come after the
        // libkmod part, which assigns the description outright.
        if (const auto devices = usb.find(name); devices != usb.end())
            for (const std::string& device : devices->second)
                extension.description += (extension.description.empty() ? "" : "; ") + device;
        collector->extensions_.push_back(std::move(extension));
    }
    if (context) kmod_unref(context);
    return collector;
}
