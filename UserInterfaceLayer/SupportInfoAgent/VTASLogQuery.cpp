/*
 * Fetches entries from the systemd journal and turns them into lines of text. response() opens the
 * journal, adds one match per condition and walks the entries; field() extracts sender and
 * message, and VTConsoleLogMessage lays out the line.
 */
#include "VTASLogQuery.h"

#include <systemd/sd-journal.h>
#include <unistd.h>

#include <ctime>
#include <memory>

#include "VTSKLSupportInfoSettings.h"

std::string VTConsoleLogMessage::dateText(long long secondsSince1970) {
    const time_t seconds = time_t(secondsSince1970);
    struct tm local {};
    localtime_r(&seconds, &local);
    char text[40];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
    return text;
}

VTASLogQuery VTASLogQuery::consoleLogQuery() { return VTASLogQuery({{"_UID", std::to_string(getuid()), kEqual}}); }

namespace {

// The journal hands back "NAME=value" without a terminating null, so the length is needed. Cutting
// at the first '=' keeps later ones: "MESSAGE=a=b" gives "a=b". A missing field gives an empty
// string.
std::string field(sd_journal* journal, const char* name) {
    const void* data = nullptr;
    size_t length = 0;
    if (sd_journal_get_data(journal, name, &data, &length) < 0) return {};
    const std::string entry(static_cast<const char*>(data), length);
    const size_t equals = entry.find('=');
    return equals == std::string::npos ? std::string() : entry.substr(equals + 1);
}

}  // namespace

std::optional<std::string> VTASLogQuery::response() const {
    sd_journal* opened = nullptr;
    const std::string folder = VTSKLSupportInfoSettings::value("JournalFolder");
    const int status = folder.empty() ? sd_journal_open(&opened, SD_JOURNAL_LOCAL_ONLY)
                                      : sd_journal_open_directory(&opened, folder.c_str(), 0);
    if (status < 0) return std::nullopt;
    std::unique_ptr<sd_journal, decltype(&sd_journal_close)> journal(opened, &sd_journal_close);
    for (const Condition& condition : conditions) {
        // Refuses the whole query, since dropping one condition would return more than was asked
        // for.
        if (condition.operation != kEqual) return std::nullopt;
        const std::string match = condition.key + "=" + condition.value;
        if (sd_journal_add_match(journal.get(), match.data(), match.size()) < 0) return std::nullopt;
    }
    // Stays empty when nothing matches, which differs from the absent result of a failure.
    std::string text;
    SD_JOURNAL_FOREACH(journal.get()) {
        uint64_t microseconds = 0;
        sd_journal_get_realtime_usec(journal.get(), &microseconds);
        std::string sender = field(journal.get(), "SYSLOG_IDENTIFIER");
        if (sender.empty()) sender = field(journal.get(), "_COMM");
        const VTConsoleLogMessage message(VTConsoleLogMessage::dateText((long long)(microseconds / 1000000)), sender,
                                          field(journal.get(), "MESSAGE"));
        text += message.description() + "\n";
    }
    return text;
}
