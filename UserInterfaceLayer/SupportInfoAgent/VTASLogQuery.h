#pragma once
// A query of the system log service, which here is the systemd journal: conditions are journal
// field matches (conditions on one field widen the query, on several fields narrow it), and the
// answer is every matching message as "time  sender  message" lines, oldest first.
#include <optional>
#include <string>
#include <vector>

class VTConsoleLogMessage {
  public:
    VTConsoleLogMessage(std::string dateTime, std::string sender, std::string message)
        : msgDateTime(std::move(dateTime)), msgSender(std::move(sender)), message(std::move(message)) {}

    const std::string& getTime() const { return msgDateTime; }
    const std::string& getSender() const { return msgSender; }
    const std::string& getMessage() const { return message; }
    std::string description() const { return msgDateTime + "  " + msgSender + "  " + message; }

    // "YYYY-MM-DD HH:MM:SS +HHMM" in local time.
    static std::string dateText(long long secondsSince1970);

  private:
    std::string msgDateTime;
    std::string msgSender;
    std::string message;
};

class VTASLogQuery {
  public:
    static constexpr int kEqual = 1;  // the only operation the journal answers
    struct Condition {
        std::string key;
        std::string value;
        int operation = kEqual;
    };

    explicit VTASLogQuery(std::vector<Condition> conditions) : conditions(std::move(conditions)) {}
    // The current user's own messages.
    static VTASLogQuery consoleLogQuery();

    // Nothing when the journal cannot be opened or a condition is not an equality. The journal
    // is the folder of the "JournalFolder" setting when set, else the machine's.
    std::optional<std::string> response() const;

  private:
    std::vector<Condition> conditions;
};
