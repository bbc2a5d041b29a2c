/*
 * Describes the machine from the text files under /proc, /sys and /etc. The three roots are
 * members, so the settings can point them at other folders. Small helpers read a first line or the
 * values of a named field, and the copy and get methods combine these with fallbacks. An absent
 * optional, or 0 for speed and memory, means that nothing was found.
 */
#include "VTHardware.h"

#include <openssl/sha.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "VTSKLSupportInfoSettings.h"

namespace {

std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Strips quotation marks as well as blanks, because os-release may quote its values.
std::string trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n\"");
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(" \t\r\n\"") - start + 1);
}

// A blank first line counts as missing, so callers need to test only for an absent value.
std::optional<std::string> firstLine(const std::string& path) {
    std::optional<std::string> text = readText(path);
    if (!text) return std::nullopt;
    std::string line = trimmed(text->substr(0, text->find('\n')));
    if (line.empty()) return std::nullopt;
    return line;
}

// Every value of "name<sep>value" lines with that name, in file order.
std::vector<std::string> fieldValues(const std::string& path, const std::string& name, char separator) {
    std::vector<std::string> values;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(separator);
        // Splits at the first separator and compares the whole trimmed name, so "model" does not
        // match "model name".
        if (at != std::string::npos && trimmed(line.substr(0, at)) == name)
            values.push_back(trimmed(line.substr(at + 1)));
    }
    return values;
}

// Divides until the value is below one step or the units run out: 1536 bytes become "1.50 KB",
// while 5000 TB stay in TB. Undivided values are shown without decimals.
std::string withUnit(double value, const char* const units[], int count, double step) {
    int unit = 0;
    while (value >= step && unit + 1 < count) {
        value /= step;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.2f %s", value, units[unit]);
    return text;
}

}  // namespace

VTHardware::VTHardware(std::string procRoot, std::string sysRoot, std::string etcRoot)
    : proc(std::move(procRoot)), sys(std::move(sysRoot)), etc(std::move(etcRoot)) {}

VTHardware VTHardware::fromSettings() {
    return VTHardware(VTSKLSupportInfoSettings::value("ProcRoot", "/proc"),
                      VTSKLSupportInfoSettings::value("SysRoot", "/sys"),
                      VTSKLSupportInfoSettings::value("EtcRoot", "/etc"));
}

std::optional<std::string> VTHardware::copyHWID() const {
    std::optional<std::string> id = firstLine(etc + "/machine-id");
    if (!id) return std::nullopt;
    // The machine ID is meant to stay on the machine, so only a hash of it, mixed with a fixed
    // prefix, is given out.
    const std::string salted = "skerrylink-support:" + *id;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(salted.data()), salted.size(), digest);
    std::string hex;
    char pair[3];
    // Uses the first 16 of the 32 digest bytes, which makes 32 hex digits. The same machine ID
    // gives the same result each time.
    for (int i = 0; i < 16; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::optional<std::string> VTHardware::copyOSVersion() const {
    const std::vector<std::string> names = fieldValues(etc + "/os-release", "PRETTY_NAME", '=');
    std::optional<std::string> kernel = firstLine(proc + "/sys/kernel/osrelease");
    if (names.empty() && !kernel) return std::nullopt;
    std::string version = names.empty() ? "Linux" : names.front();
    return kernel ? version + " (" + *kernel + ")" : version;
}

std::optional<std::string> VTHardware::copyMachineModel() const {
    std::optional<std::string> vendor = firstLine(sys + "/class/dmi/id/sys_vendor");
    std::optional<std::string> product = firstLine(sys + "/class/dmi/id/product_name");
    if (vendor && product) return *vendor + " " + *product;
    if (vendor || product) return vendor ? *vendor : *product;
    // Without any DMI names, the hardware architecture such as "x86_64" has to do.
    utsname name{};
    if (uname(&name) != 0) return std::nullopt;
    return std::string(name.machine);
}

std::optional<std::string> VTHardware::copyProcType() const {
    const std::vector<std::string> models = fieldValues(proc + "/cpuinfo", "model name", ':');
    if (models.empty()) return std::nullopt;
    return models.front();
}

int VTHardware::getCPUCount() const {
    const size_t listed = fieldValues(proc + "/cpuinfo", "processor", ':').size();
    // Counts one "processor" line per logical CPU; where cpuinfo lists none, the system's number
    // of online processors is used.
    return listed > 0 ? int(listed) : int(sysconf(_SC_NPROCESSORS_ONLN));
}

uint64_t VTHardware::getProcSpeed() const {
    // The file counts in kHz, so 3600000 becomes 3600000000 Hz. The fallback, the first "cpu MHz"
    // line, is the current speed and not the maximum.
    if (std::optional<std::string> khz = firstLine(sys + "/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"))
        return std::strtoull(khz->c_str(), nullptr, 10) * 1000;
    const std::vector<std::string> mhz = fieldValues(proc + "/cpuinfo", "cpu MHz", ':');
    return mhz.empty() ? 0 : uint64_t(std::strtod(mhz.front().c_str(), nullptr) * 1e6);
}

uint64_t VTHardware::getTotalMem() const {
    const std::vector<std::string> total = fieldValues(proc + "/meminfo", "MemTotal", ':');
    // The conversion stops at the unit behind the number: "16384 kB" gives 16384, times 1024 is
    // 16777216 bytes.
    if (!total.empty()) return std::strtoull(total.front().c_str(), nullptr, 10) * 1024;  // kB
    struct sysinfo info {};
    return sysinfo(&info) == 0 ? uint64_t(info.totalram) * info.mem_unit : 0;
}

std::optional<std::string> VTHardware::copyStartupVolumeName() const {
    std::ifstream in(proc + "/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, field;
        fields >> id >> parent >> device >> root >> mountPoint;
        if (mountPoint != "/") continue;
        // A varying number of optional fields precedes the lone "-", so they are skipped by
        // reading up to it. In "25 1 8:2 / / rw shared:1 - ext4 /dev/sda2 rw" the source is then
        // "/dev/sda2".
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        fields >> type >> source;
        if (!source.empty()) return source;
    }
    return std::nullopt;
}

std::string VTHardware::copyReadableFrequencyString(uint64_t hertz) {
    static const char* const units[] = {"Hz", "kHz", "MHz", "GHz"};
    return withUnit(double(hertz), units, 4, 1000.0);
}

std::string VTHardware::copyReadableBytesString(uint64_t bytes) {
    static const char* const units[] = {"bytes", "KB", "MB", "GB", "TB"};
    return withUnit(double(bytes), units, 5, 1024.0);
}
