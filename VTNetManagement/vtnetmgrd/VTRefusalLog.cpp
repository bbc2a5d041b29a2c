#include "VTRefusalLog.h"

#include "RunLoop.h"
#include "VTNetClient.h"
#include "VTNetSessionMgrEnv.h"

#include <syslog.h>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace vtnetmgr {

namespace {

using Key = std::pair<std::optional<uid_t>, const char*>;

struct Quiet {
    fnd::RunLoop::SourceId timer = 0;
    unsigned count = 0;  // refusals not logged since the last line
    std::string last;    // the text of the latest of them
};

std::map<Key, Quiet>& quietKinds() {
    static std::map<Key, Quiet> kinds;
    return kinds;
}

// The interval's end: the refusals it held back in one line and another interval of quiet; with
// none held back the next refusal is logged at once.
void intervalEnded(const Key& key) {
    auto it = quietKinds().find(key);
    if (it == quietKinds().end()) return;
    Quiet& quiet = it->second;
    if (quiet.count == 0) {
        quietKinds().erase(it);
        return;
    }
    const std::string peer = key.first ? std::to_string(*key.first) : std::string("unknown");
    logEx(LOG_ERR, kLogError, "%s (refused %u more times in %.0f s, user %s)", quiet.last.c_str(), quiet.count,
          kRefusalLogSeconds, peer.c_str());
    quiet.count = 0;
    quiet.timer = fnd::RunLoop::current().addTimer(kRefusalLogSeconds, 0, [key] { intervalEnded(key); });
}

void logRefusalText(std::optional<uid_t> peer, const char* format, va_list args) {
    char text[1000];
    std::vsnprintf(text, sizeof text, format, args);
    const Key key{peer, format};
    auto [it, fresh] = quietKinds().try_emplace(key);
    Quiet& quiet = it->second;
    if (!fresh) {
        ++quiet.count;
        quiet.last = text;
        return;
    }
    logEx(LOG_ERR, kLogError, "%s", text);
    quiet.timer = fnd::RunLoop::current().addTimer(kRefusalLogSeconds, 0, [key] { intervalEnded(key); });
}

}  // namespace

void logRefusal(std::optional<uid_t> peer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logRefusalText(peer, format, args);
    va_end(args);
}

void logRefusal(const VTNetClient* client, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logRefusalText(client && client->hasPeer ? std::optional<uid_t>(client->peerUid) : std::nullopt, format, args);
    va_end(args);
}

}  // namespace vtnetmgr
