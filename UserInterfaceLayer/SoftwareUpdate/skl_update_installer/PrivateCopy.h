#pragma once
// A copy of an update package in a folder of the installer's own, made afresh under the suite's
// shared folder (root's in the installed suite), so that no other user can change the package
// between the check of the copy and the installer's use of it. The copy goes with the object.
#include <string>

class PrivateCopy {
  public:
    PrivateCopy() = default;
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    ~PrivateCopy();

    // Copies the regular file `source` (a link is refused); false with the reason in *failure.
    bool make(const std::string& source, std::string* failure);
    const std::string& path() const { return path_; }

  private:
    std::string folder_;
    std::string path_;
};
