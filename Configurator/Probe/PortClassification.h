#pragma once
// What kind of port a port entry describes: the interface kind and the line settings
// that its texts call for.
#include <QString>
#include <cstdint>
#include <optional>

namespace PortClassification {

struct Kind {
    int32_t interfaceKind = 0;
    bool cts = false;
    std::optional<bool> xon;  // nothing: the line setting stays as it is
    std::optional<bool> dtr;
    std::optional<bool> irda;
    QString baud;  // empty: the speed stays as it is
};

// The kind of the first table row whose text occurs anywhere in the entry (letter case
// ignored); nothing when no row hits.
std::optional<Kind> Classify(const QString& entry);

}  // namespace PortClassification
