#pragma once
// The user whose process crashed, and this process given over to that user: the notification
// belongs in that user's session, never in root's.
#include <sys/types.h>
#include <optional>
#include <string>

struct CrashedProcessUser {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string name;
    std::string home;
    std::string sessionBus;  // the process's session bus address, else the user's standard one

    // The owner of /proc/<pid>; none for a text that is no decimal pid or a process that is gone.
    static std::optional<CrashedProcessUser> of(const std::string& pidText);
    // Groups, group and user id of that user (each checked) and a clean environment of the user's own.
    bool becomeThisUser() const;
};
