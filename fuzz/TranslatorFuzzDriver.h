#pragma once
// Feeds every i-function of an AT translator bundle one modem reply, whole and as growing
// prefixes, as their host does while the reply arrives.
#include <cstddef>
#include <cstdint>

namespace translatorfuzz {

// Traps on a reply record that breaks the bundles' rules or on a reply text that was changed.
void FeedEveryInFunction(const char* bundle, const uint8_t* data, size_t size);

}  // namespace translatorfuzz
