#pragma once
// Stands for the platform's administrator right and privileged execution: a program runs with
// root rights directly when the process is root, else through pkexec (the setting SKL_PKEXEC,
// else /usr/bin/pkexec), which asks for the administrator's password. No shell is involved.
#include <string>
#include <vector>

namespace security {

// The argument vector that runs `program` with `arguments` with root rights.
std::vector<std::string> privilegedCommand(const std::string& program, const std::vector<std::string>& arguments);
// Runs it and waits: true when it ran and exited with 0.
bool runPrivileged(const std::string& program, const std::vector<std::string>& arguments);
// Runs an argument vector as it is and waits: true when it exited with 0.
bool runProgram(const std::vector<std::string>& argv);

}  // namespace security
