#pragma once
// Counts the times a file is replaced whole (a file renamed over it), as its folder's watchers see
// it: the kernel queues the event before the rename returns, so a count taken after a write holds
// every replacement the write made. Creations are watched too: the kernel folds an event into the
// one before it when both are the same, and the temporary file made between two replacements
// keeps them apart.
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

class FileReplacements {
  public:
    explicit FileReplacements(const std::string& path)
        : name_(path.substr(path.rfind('/') + 1)), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) watch_ = inotify_add_watch(fd_, path.substr(0, path.rfind('/')).c_str(), IN_MOVED_TO | IN_CREATE);
    }
    ~FileReplacements() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;

    bool watching() const { return watch_ >= 0; }
    // The replacements since the last call.
    int take() {
        int count = 0;
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if ((event->mask & IN_MOVED_TO) && event->len && name_ == event->name) ++count;
                p += sizeof(inotify_event) + event->len;
            }
        return count;
    }

  private:
    std::string name_;
    int fd_;
    int watch_ = -1;
};
