#pragma once
// The modem parameters document: the values that probing and the device catalogue placed
// in the program-wide state (port, device, init string, speed, capabilities, allowed
// modes, probe state, packet-data context and the two quality-of-service records), as
// the elements of root/config in a fixed order, one text node each. It lives in memory
// only, for one probe run.
#include "XmlDocument.h"

#include <QString>
#include <cstdint>

class Prop2Xml : public rb::XmlDocument {
  public:
    // Writes the 28 values into the (empty) document, then reads them back with Import
    // (the module's "export"; the word is taken in C++). Nothing happens while a
    // quality-of-service record is missing.
    void Export();
    // Assigns every element of config whose name (letter case ignored) is one of the 28
    // to its value; other elements are passed over, and of two equal names the later
    // one stays.
    void Import();

  private:
    static QString bool2string(bool value);
    static QString int2string(int32_t value);
    // The framework's number parse of the text (0 without a leading number) above 0.
    static bool string2bool(const QString& text);
    static int32_t string2int(const QString& text);
};
