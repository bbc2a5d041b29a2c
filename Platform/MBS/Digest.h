#pragma once
// SHA-1 and MD5 digests of the configurator's helpers.
#include <QByteArray>

namespace mbs {

QByteArray SHA1MBS(const QByteArray& data);  // 20 raw bytes
QByteArray MD5MBS(const QByteArray& data);   // 16 raw bytes

}  // namespace mbs
