#pragma once
// Reads operator answers as 3GPP TS 27.007 writes them: the network list of "+COPS=?"
// (parenthesised entries with quoted names that may hold commas, on one or several lines,
// with or without the two trailing lists of modes and formats) and the current-operator
// answer of "+COPS?"; and the registration state of a "+CREG" answer.
#include <QString>
#include <optional>
#include <vector>

namespace CopsListParser {

struct Entry {
    int stat = 0;  // 0 unknown, 1 available, 2 current, 3 forbidden
    QString longName;
    QString shortName;
    QString numeric;  // as received, without its quotes
    int accessTechnology = -1;
};

struct Current {
    int mode = -1;
    int format = -1;
    QString oper;  // without its quotes
};

// The operator entries of a network-list answer, in answer order. Text before the first
// entry is skipped, every "+COPS:" prefix is ignored, the trailing lists of modes and
// formats give no entry; the list ends at the final result or at the end of the text.
std::vector<Entry> parseList(const QString& reply);
// The last "+COPS: <mode>[,<format>,<oper>]" line of the reply; none without one.
std::optional<Current> parseCurrent(const QString& reply);
// The <stat> of the first "+CREG: <n>,<stat>[,...]" line (the "+" may be missing), for
// every <n>: 0 not registered, 1 home, 2 searching, 3 denied, 4 unknown, 5 roaming; -1
// without such a line.
int registrationState(const QString& reply);
// An operator id is 5 or 6 digits (MCC and a two- or three-digit MNC).
bool isOperatorId(const QString& text);

}  // namespace CopsListParser
