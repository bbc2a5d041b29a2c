/*
 * Does the text work for AT commands: cutting a line into commands, cutting arguments into fields,
 * and matching commands against patterns. Splitting first drops blanks outside quotes, then lets
 * each command's first character decide where it ends. Quotes protect separators in commands and
 * in fields.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cctype>

namespace modemsim {

namespace {

// Quoted blanks stay, as they can belong to a name: `+COPS = 1,0,"A B"` becomes `+COPS=1,0,"A B"`.
std::string DropBlanks(const std::string& body) {
    std::string out;
    bool quoted = false;
    for (char c : body) {
        if (c == '"') quoted = !quoted;
        if (quoted || (c != ' ' && c != '\t')) out += c;
    }
    return out;
}

}  // namespace

bool IsExtendedPrefix(char c) {
    return c == '+' || c == '^' || c == '_' || c == '!' || c == '$' || c == '%' || c == '@';
}

std::string Upper(std::string text) {
    // The cast matters because toupper is undefined for negative values, which a plain char can
    // hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "E0V1+CSQ;+COPS?" gives "E0", "V1", "+CSQ" and "+COPS?". Each command holds at least its first
// character, so callers may read command[0].
std::vector<std::string> SplitCommandLine(const std::string& rawBody) {
    const std::string body = DropBlanks(rawBody);
    std::vector<std::string> commands;
    size_t i = 0;
    auto digits = [&](size_t from) {
        while (from < body.size() && std::isdigit(static_cast<unsigned char>(body[from]))) ++from;
        return from;
    };
    while (i < body.size()) {
        const char c = body[i];
        size_t end = i + 1;
        if (c == ';') {
            ++i;
            continue;
        }
        if (IsExtendedPrefix(c) || c == '*') {
            // A maker's "*" command ends where the next extended command begins, as
            // devices take "*EBSE=4+COPS?" without the separator.
            bool quoted = false;
            while (end < body.size() && (quoted || (body[end] != ';' && !(c == '*' && IsExtendedPrefix(body[end]))))) {
                if (body[end] == '"') quoted = !quoted;
                ++end;
            }
        } else if (c == 'D' || c == 'd') {
            // A dial takes the rest of the line, semicolons included.
            end = body.size();
        } else if (c == '&') {
            // Letter and digits follow the "&"; the limit keeps a "&" at the very end within the
            // text.
            end = digits(std::min(i + 2, body.size()));
        } else if (c == 'S' || c == 's') {
            end = digits(i + 1);
            if (end < body.size() && body[end] == '?')
                ++end;
            else if (end < body.size() && body[end] == '=')
                end = digits(end + 1);
        } else {
            end = digits(i + 1);
        }
        commands.push_back(body.substr(i, end - i));
        i = end;
    }
    return commands;
}

// Gives at least one field, even for empty text, and takes the quotes off: `1,,"A, B"` becomes
// "1", "" and "A, B". False means a quote was left open; the fields are filled even then.
bool SplitFields(const std::string& text, std::vector<std::string>& fields) {
    fields.assign(1, std::string());
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    for (auto& f : fields) {
        const auto first = f.find_first_not_of(" \t");
        f = first == std::string::npos ? std::string() : f.substr(first, f.find_last_not_of(" \t") - first + 1);
    }
    return !quoted;
}

bool MatchesPattern(const std::string& pattern, const std::string& text) {
    const std::string p = Upper(pattern), t = Upper(text);
    // Classic wildcard walk with one back-track point for the last "*".
    size_t pi = 0, ti = 0, star = std::string::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ti;
        } else if (pi < p.size() && p[pi] == t[ti]) {
            ++pi;
            ++ti;
        } else if (star != std::string::npos) {
            // The last star takes one more character and matching resumes behind it. "+C*Q" on
            // "+CQSQ" first matches the star with nothing, fails at "S", and ends with the star
            // holding "QS".
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // The pattern must be used up as well, so "+CSQ" does not match a text "+CS".
    return pi == p.size();
}

}  // namespace modemsim
