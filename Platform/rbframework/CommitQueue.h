#pragma once
// The commits of replaced files on a thread of their own: syncing a file to disk takes as long
// as the disk does, and the program goes on meanwhile. They are done one by one in the order they
// were handed over; the file layer waits for a path's pending commits before it reads, lists,
// changes or removes it, and every commit is done before the process ends.
#include "AtomicReplacement.h"

#include <QString>
#include <memory>

namespace rb::CommitQueue {

// Commits a written replacement (sync, rename over its target, sync of the folder) later, in turn.
void Hand(std::unique_ptr<posixfile::AtomicReplacement> replacement, const QString& posixPath);
// Returns once no commit is pending for the path or, for a folder, for anything inside it.
void Settle(const QString& posixPath);
// Returns once every commit handed over so far is done.
void Finish();

}  // namespace rb::CommitQueue
