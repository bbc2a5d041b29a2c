#pragma once
// The kernel extensions of the support report, which here are kernel modules: the loaded ones of
// the modem and PPP list (a setting) and every module bound to a USB interface, read through
// libkmod (module index and modinfo) and libudev, in the order of their names. A USB module's
// Info String names its devices by vendor:product and the hwdata names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VTKext {
  public:
    const std::string& getName() const { return name; }
    const std::string& getID() const { return name; }
    const std::string& getVersion() const { return version; }
    const std::string& getKextVersion() const { return vermagic; }
    const std::string& getDescription() const { return description; }
    const std::string& getPath() const { return path; }
    int64_t getModificationDate() const { return modified; }  // seconds since 1970, 0 unknown
    bool isActive() const { return active; }
    bool isValid() const { return valid; }
    bool isDependenciesValid() const { return dependenciesValid; }

  private:
    friend class VTKextCollector;
    std::string name, version, vermagic, description, path;
    int64_t modified = 0;
    bool active = false, valid = false, dependenciesValid = false;
};

class VTKextIterator {
  public:
    explicit VTKextIterator(const std::vector<VTKext>& extensions) : extensions_(extensions) {}
    bool hasNext() const { return next_ < extensions_.size(); }
    const VTKext& next() { return extensions_[next_++]; }

  private:
    const std::vector<VTKext>& extensions_;
    size_t next_ = 0;
};

class VTKextCollector {
  public:
    // The modules "KernelModules" names (comma-separated; a modem and PPP list by default) and
    // the USB ones, from <ProcRoot>/modules and the module folder of <ModulesRoot>/lib/modules.
    static std::unique_ptr<VTKextCollector> createDefaultCollector();
    VTKextIterator iterator() const { return VTKextIterator(extensions_); }

  private:
    std::vector<VTKext> extensions_;
};
