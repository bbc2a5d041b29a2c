/*
 * Hands one modem text to each i-function of a bundle, first as growing prefixes and last as a
 * whole. The bundle is loaded on the first call and stays cached, so later inputs pay only for the
 * calls. Each reply record is checked, read at its end and freed before the next call. A broken
 * rule traps, while a bundle that cannot be set up aborts.
 */
#include "TranslatorFuzzDriver.h"

#include "TranslatorBundle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace translatorfuzz {

namespace {

struct Loaded {
    std::unique_ptr<attranslators::TranslatorBundle> bundle;
    std::vector<VTATInFunction> in;
};

// The bundle and its i-functions (from its list of exports), loaded on first use.
const Loaded& Load(const std::string& name) {
    // The cached entry keeps the bundle alive as long as its function pointers are in use, and map
    // references stay valid when another name is added.
    static std::map<std::string, Loaded> loaded;
    Loaded& entry = loaded[name];
    if (entry.bundle) return entry;
    std::string error;
    entry.bundle = attranslators::TranslatorBundle::Load(SKL_AT_TRANSLATORS_BUILD_DIR, name, error);
    if (!entry.bundle) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    std::ifstream exports(std::string(SKL_AT_TRANSLATORS_SOURCE_DIR) + "/" + name + "/" + name + ".exports");
    for (std::string symbol; std::getline(exports, symbol);)
        if (!symbol.empty() && symbol[0] == 'i')
            entry.in.push_back(reinterpret_cast<VTATInFunction>(entry.bundle->Symbol(symbol)));
    // A missing or empty export list ends here, as does a symbol that resolved to null, which
    // would otherwise be called later.
    if (entry.in.empty() || std::find(entry.in.begin(), entry.in.end(), nullptr) != entry.in.end()) std::abort();
    return entry;
}

void Feed(VTATInFunction in, const std::string& text) {
    int32_t status = 0;
    VTATMessage* reply = in(text.c_str(), &status);
    const bool known = status == 1 || status == 2 || status == 4 || status == 32;
    // No reply at all is accepted with each of the four statuses; a record must carry data.
    if (!known || (reply && (reply->kind != VTATMessageKindReply || reply->dataSize <= 0 || !reply->data)))
        __builtin_trap();
    if (reply) {
        // The data record is as large as it says: its last byte is readable.
        if (static_cast<volatile char*>(reply->data)[reply->dataSize - 1] == 1) status = 0;
        std::free(reply->data);
        std::free(reply);
    }
}

}  // namespace

void FeedEveryInFunction(const char* bundle, const uint8_t* data, size_t size) {
    const Loaded& loaded = Load(bundle);
    // The text the modem sent up to its first NUL, as the host would hand it on.
    const std::string whole(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    // Keeps the prefixes to 32 at most: 100 characters give a step of 4, so lengths 0, 4, up to
    // 96.
    const size_t step = whole.size() / 32 + 1;
    for (const VTATInFunction in : loaded.in) {
        for (size_t length = 0; length < whole.size(); length += step) {
            const std::string prefix = whole.substr(0, length);
            Feed(in, prefix);
            if (prefix != whole.substr(0, length)) __builtin_trap();
        }
        const std::string copy = whole;
        Feed(in, copy);
        if (copy != whole) __builtin_trap();
    }
}

}  // namespace translatorfuzz
