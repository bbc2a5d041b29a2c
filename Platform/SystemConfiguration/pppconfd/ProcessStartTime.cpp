#include "ProcessStartTime.h"

#include "DamagedFile.h"

#include <sstream>

namespace sc {

std::optional<uint64_t> startTimeInStatFile(const std::string& statPath) {
    // A process that ends between the open and the read fails the read with "No such process".
    const std::optional<std::string> read = posixfile::readBounded(statPath);
    if (!read) return std::nullopt;
    const std::string& text = *read;
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(nameEnd + 1));
    std::string state;
    fields >> state;
    if (state == "Z" || state == "X") return std::nullopt;
    std::string skipped;
    for (int i = 0; i < 18; ++i) fields >> skipped;  // the fields from the parent's pid to the nice value
    uint64_t start = 0;
    if (!(fields >> start)) return std::nullopt;
    return start;
}

}  // namespace sc
