#pragma once
// A fresh system root for one test: SKL_ROOT points at a new temporary folder, removed afterwards.
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ScTestRoot {
  public:
    ScTestRoot() {
        char pattern[] = "/tmp/skl-root-XXXXXX";
        path_ = mkdtemp(pattern);
        setenv("SKL_ROOT", path_.c_str(), 1);
    }
    ~ScTestRoot() {
        unsetenv("SKL_ROOT");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Runs `body` in a child process and answers its exit status (-1 when it did not exit).
template <class Body>
int runInChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The whole content of a file, "" when it cannot be read.
inline std::string fileContent(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
