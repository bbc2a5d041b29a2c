#pragma once
// Refused requests in the log, once per interval for each peer and kind of refusal: the first at
// once, the later ones of the interval counted and told in one line when it ends. A peer that
// sends refused requests as fast as it can writes a line an interval, not one a request.
#include <sys/types.h>
#include <optional>

struct VTNetClient;

namespace vtnetmgr {

inline constexpr double kRefusalLogSeconds = 5;

// `format` (a literal) names the kind; no peer: one whose credentials could not be read.
void logRefusal(std::optional<uid_t> peer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logRefusal(const VTNetClient* client, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vtnetmgr
