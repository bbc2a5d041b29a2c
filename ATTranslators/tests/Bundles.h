#pragma once
// The built bundles, loaded once per test program, and calls of their functions by command name.
#include "TranslatorBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace attranslatorstest {

inline const std::vector<std::string>& AllBundles() {
    static const std::vector<std::string> names{"at_etsi", "at_itu",    "at_vt",  "at_ks",
                                                "at_novatel", "at_huawei", "at_zte", "at_qualcomm"};
    return names;
}

inline const attranslators::TranslatorBundle& Bundle(const std::string& name) {
    static std::map<std::string, std::unique_ptr<attranslators::TranslatorBundle>> loaded;
    auto& slot = loaded[name];
    if (!slot) {
        std::string error;
        slot = attranslators::TranslatorBundle::Load(SKL_AT_TRANSLATORS_BUILD_DIR, name, error);
        if (!slot) {
            ADD_FAILURE() << error;
            std::abort();
        }
    }
    return *slot;
}

// The symbols a bundle must export, from its checked-in list.
std::vector<std::string> ExportList(const std::string& bundle);

// A request record of `id` over a data record.
template <class Record>
VTATMessage Request(int32_t id, Record& data) {
    return VTATMessage{VTATMessageKindRequest, id, static_cast<int32_t>(sizeof(Record)), &data};
}
inline VTATMessage Request(int32_t id) { return VTATMessage{VTATMessageKindRequest, id, 0, nullptr}; }

struct Text {
    std::string text;
    bool given = false;
    int32_t status = 0;
};
// The o-function's text of `command`; status starts at 0 so that every write shows.
Text Out(const std::string& bundle, const std::string& command, const VTATMessage& request);

struct ReplyFreer {
    void operator()(VTATMessage* reply) const {
        if (reply) std::free(reply->data);
        std::free(reply);
    }
};
using Reply = std::unique_ptr<VTATMessage, ReplyFreer>;
// The i-function's reply record of `command` for `text` (none for a null text).
Reply In(const std::string& bundle, const std::string& command, const char* text, int32_t& status);

}  // namespace attranslatorstest
