/*
 * Supplies the log texts of the report from a file or, failing that, from the journal. The named
 * logs go through logOfSetting, which tries getLog first; the console log comes from the journal
 * alone. Both routes pass through asText, so what leaves here can be stored in a property list. An
 * empty optional means that no text could be had.
 */
#include "VTLogsFactory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <vector>

#include "StandardFolders.h"
#include "VTASLogQuery.h"
#include "VTSKLSupportInfoSettings.h"

namespace {

// Report text must be valid UTF-8 without control characters a property list cannot hold; a
// tail may also begin inside a character.
std::string asText(const std::string& bytes) {
    // fromUtf8 puts the replacement character in place of malformed bytes, such as the rest of a
    // character cut by the tail. The loop does the same for control characters other than tab,
    // line feed and carriage return.
    QString text = QString::fromUtf8(bytes);
    for (QChar& c : text)
        if (c.unicode() < 0x20 && c != '\t' && c != '\n' && c != '\r') c = QChar::ReplacementCharacter;
    return text.toStdString();
}

// An empty journal answer is treated like a failed one, whereas an empty log file still yields an
// empty text.
std::optional<std::string> journalText(const VTASLogQuery& query) {
    std::optional<std::string> text = query.response();
    if (!text || text->empty()) return std::nullopt;
    return VTLogsFactory::tailOfText(asText(*text));
}

// The file of the setting when it is there, else the journal's messages of those senders (all
// messages when none is named).
std::optional<std::string> logOfSetting(const char* key, const char* defaultPath,
                                        const std::vector<std::string>& senders) {
    const std::string path = VTSKLSupportInfoSettings::value(key, fnd::systemPath(defaultPath));
    // Any failure to read the file, not just its absence, leads on to the journal.
    if (std::optional<std::string> log = VTLogsFactory::getLog(path)) return log;
    std::vector<VTASLogQuery::Condition> conditions;
    for (const std::string& sender : senders) conditions.push_back({"SYSLOG_IDENTIFIER", sender});
    return journalText(VTASLogQuery(conditions));
}

}  // namespace

std::optional<std::string> VTLogsFactory::getLog(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            syslog(LOG_WARNING, "Support Info Agent Warning: Log file does not exists: %s", path.c_str());
        else
            syslog(LOG_ERR, "Support Info Agent Error: Error get attributes of log file: %s", path.c_str());
        return std::nullopt;
    }
    // Asking for no more than the file holds matters, since getTailForFile fails when it can't
    // fill the requested size.
    if (size_t(info.st_size) > kTailSize) return getTailForFile(path, kTailSize);
    return getTailForFile(path, size_t(info.st_size));
}

std::optional<std::string> VTLogsFactory::getTailForFile(const std::string& path, size_t tailSize) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        syslog(LOG_ERR, "Error open log file '%s' for read", path.c_str());
        return std::nullopt;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        syslog(LOG_ERR, "Error get statistics for log file '%s'. ERRNO=%d", path.c_str(), errno);
        close(fd);
        return std::nullopt;
    }
    // A file of 300000 bytes with a tail of 262144 is read from offset 37856; a file no longer
    // than the tail is read from 0.
    const off_t start = info.st_size > off_t(tailSize) ? info.st_size - off_t(tailSize) : 0;
    if (lseek(fd, start, SEEK_SET) != start) {
        syslog(LOG_ERR, "Error seek in log file '%s'. ERRNO=%d", path.c_str(), errno);
        close(fd);
        return std::nullopt;
    }
    std::string bytes(tailSize, '\0');
    size_t got = 0;
    // read may return fewer bytes than asked for, so it is repeated until the buffer is full, the
    // file ends or an error occurs.
    for (ssize_t n; got < tailSize && (n = read(fd, bytes.data() + got, tailSize - got)) > 0;) got += size_t(n);
    close(fd);
    // A file that shrank after its size was taken ends up here; returning the buffer would pad the
    // text with zero bytes.
    if (got < tailSize) {
        syslog(LOG_ERR, "Error read fragment from the log file '%s'", path.c_str());
        return std::nullopt;
    }
    return asText(bytes);
}

// Counts UTF-16 units, not bytes, so the UTF-8 result can be larger than kTailSize bytes.
std::string VTLogsFactory::tailOfText(const std::string& text) {
    const QString characters = QString::fromStdString(text);
    if (characters.size() <= qsizetype(kTailSize)) return text;
    return characters.right(qsizetype(kTailSize)).toStdString();
}

std::optional<std::string> VTLogsFactory::consoleLog() { return journalText(VTASLogQuery::consoleLogQuery()); }

std::optional<std::string> VTLogsFactory::vtnetmgrLog() {
    return logOfSetting("VtnetmgrLog", "/var/log/vtnetmgr.log", {"vtnetmgrd"});
}
std::optional<std::string> VTLogsFactory::systemLog() { return logOfSetting("SystemLog", "/var/log/syslog", {}); }
std::optional<std::string> VTLogsFactory::pppLog() {
    return logOfSetting("PppLog", "/var/log/ppp.log", {"pppd", "skl-pppconfd"});
}
