#pragma once
// The writes of files that wait for the disk, done on a thread of their own so that the program
// goes on meanwhile: syncing a file takes as long as the disk does. They are done one by one in the
// order they were handed over, and every write handed over is done before the process ends.
#include <functional>
#include <string>

namespace posixfile::WriteQueue {

// Does the write later, in turn; `path` names the file it writes, for settle.
void hand(std::function<void()> write, std::string path);
// Returns once no write is pending for the path or, for a folder, for anything inside it.
void settle(const std::string& path);
// Returns once every write handed over so far is done.
void finish();

}  // namespace posixfile::WriteQueue
