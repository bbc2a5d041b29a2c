#pragma once
// Folders that the file layer treats as read-only for this process, whatever the
// process's rights: tests that run as root use it where a real read-only folder
// would not stop them. Nothing is protected unless a test asks.
#include <QString>
#include <QStringList>

namespace rb {

namespace WriteProtection {
// Creating, changing or deleting anything inside folder (at any depth) fails with
// EACCES from then on.
void Protect(const QString& posixFolder);
// True when posixPath lies inside a protected folder.
bool Covers(const QString& posixPath);
void Reset();
}  // namespace WriteProtection

}  // namespace rb
