#pragma once
// Code of a test run under another user id, in a child process: how a test as root shows what an
// ordinary user may and may not do.
#include <sys/types.h>
#include <functional>

inline constexpr uid_t kNobody = 65534;

// Takes this user id and the group id of the same number as real, effective and saved ids, with
// no supplementary groups; false when one of them could not be taken (not root).
bool becomeUser(uid_t uid);

// Runs `body` in a child process under the user id: its exit code, 200 when the ids could not
// be taken, -1 when it did not exit.
int runAsUser(uid_t uid, const std::function<int()>& body);
