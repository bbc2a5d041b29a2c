#include "CommitQueue.h"

#include "WriteQueue.h"

#include <QtDebug>
#include <cstring>
#include <memory>

namespace rb::CommitQueue {

void Hand(std::unique_ptr<posixfile::AtomicReplacement> replacement, const QString& posixPath) {
  std::shared_ptr<posixfile::AtomicReplacement> commit(std::move(replacement));
  posixfile::WriteQueue::hand(
      [commit, posixPath] {
        if (!commit->commit())
          qWarning("AtomicFile: %s keeps its old content, the new one could not be stored: %s", qPrintable(posixPath),
                   std::strerror(commit->error()));
      },
      posixPath.toStdString());
}

void Settle(const QString& posixPath) { posixfile::WriteQueue::settle(posixPath.toStdString()); }

void Finish() { posixfile::WriteQueue::finish(); }

}  // namespace rb::CommitQueue
