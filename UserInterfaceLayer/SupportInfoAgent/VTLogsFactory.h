#pragma once
// The log sections of the support report: a log file whole, or its last 256 KiB. The files'
// paths are suite settings; where a file is missing, the journal's messages of its programs
// stand in, cut to their last 256 Ki characters like the console log.
#include <optional>
#include <string>

class VTLogsFactory {
  public:
    static constexpr size_t kTailSize = 0x40000;

    static std::optional<std::string> getLog(const std::string& path);
    static std::optional<std::string> getTailForFile(const std::string& path, size_t tailSize);

    // The last kTailSize characters of a text.
    static std::string tailOfText(const std::string& text);

    static std::optional<std::string> consoleLog();
    static std::optional<std::string> vtnetmgrLog();
    static std::optional<std::string> systemLog();
    static std::optional<std::string> pppLog();
};
