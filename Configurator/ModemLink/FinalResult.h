#pragma once
// The end of a modem's reply: a line of its own with a final result code (V.250 and
// 27.007: "OK", "ERROR", "+CME ERROR: n", ...). Text after a final result code is not part
// of the reply it ends.
#include <QString>

namespace FinalResult {

enum class Kind { None, Ok, Error };

// The final result code of the first complete line that carries one, letter case ignored;
// a line counts once its line end has arrived.
Kind of(const QString& text);

inline bool ended(const QString& text) { return of(text) != Kind::None; }

}  // namespace FinalResult
