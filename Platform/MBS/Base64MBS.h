#pragma once
// Base64 codec (RFC 4648, standard alphabet) of the configurator's helpers.
#include <QByteArray>

namespace mbs {

class Base64MBS {
  public:
    // lineLength 0 gives one line; otherwise lineEnd follows every lineLength characters
    // except after the last line.
    static QByteArray EncodeBase64(const QByteArray& data, int lineLength = 0, const QByteArray& lineEnd = {});
    // Skips every character outside the alphabet ("=" included) and decodes what is left;
    // trailing bits that do not make a whole byte are dropped.
    static QByteArray DecodeBase64(const QByteArray& text);
};

}  // namespace mbs
