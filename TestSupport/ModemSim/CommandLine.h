#pragma once
// Splits the body of a V.250 command line (the text after "AT") into single commands.
#include <string>
#include <vector>

namespace modemsim {

// Basic commands ("E0", "I3", "&F", "S7=50", "D*99#": a dial takes the rest of the line)
// and extended ones ("+COPS=?", "^SYSCFG=2,2", "_OPSYS?", up to the next ";"). Blanks
// outside double quotes are dropped.
std::vector<std::string> SplitCommandLine(const std::string& body);

// Matches `text` against `pattern`, where "*" stands for any text; letter case is ignored.
bool MatchesPattern(const std::string& pattern, const std::string& text);

// The first character of an extended or vendor command ("+", "^", "_", "!", "$", ...).
bool IsExtendedPrefix(char c);

std::string Upper(std::string text);

// Comma-separated fields, double quotes grouping text that may hold commas (the quotes
// are dropped, blanks around fields too). False when a quote is left open.
bool SplitFields(const std::string& text, std::vector<std::string>& fields);

}  // namespace modemsim
