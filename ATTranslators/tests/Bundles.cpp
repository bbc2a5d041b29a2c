#include "Bundles.h"

#include <fstream>

namespace attranslatorstest {

std::vector<std::string> ExportList(const std::string& bundle) {
    std::ifstream in(std::string(SKL_AT_TRANSLATORS_SOURCE_DIR) + "/" + bundle + "/" + bundle + ".exports");
    std::vector<std::string> symbols;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) symbols.push_back(line);
    return symbols;
}

Text Out(const std::string& bundle, const std::string& command, const VTATMessage& request) {
    const VTATOutFunction out = Bundle(bundle).Out(command);
    EXPECT_NE(out, nullptr) << bundle << " has no o" << command;
    Text result;
    if (!out) return result;
    char* text = out(&request, &result.status);
    if (text) {
        result.given = true;
        result.text = text;
        std::free(text);
    }
    return result;
}

Reply In(const std::string& bundle, const std::string& command, const char* text, int32_t& status) {
    const VTATInFunction in = Bundle(bundle).In(command);
    EXPECT_NE(in, nullptr) << bundle << " has no i" << command;
    status = 0;
    return Reply(in ? in(text, &status) : nullptr);
}

}  // namespace attranslatorstest
