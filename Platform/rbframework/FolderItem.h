#pragma once
// Files and folders of the configurator's framework. The configurator speaks classic
// colon paths ("Volume:folder:file", folders end in ":"); ClassicPath is the one place
// that maps them to POSIX paths. A nil item raises NilObjectException when used.
#include <QString>
#include "Streams.h"

namespace rb {

namespace ClassicPath {
// Name of the volume that stands for "/": $SKL_ROOT_VOLUME, else "Root".
QString RootVolumeName();
void SetRootVolumeName(const QString& name);
void Reset();
// "Root:a:b:" -> "/a/b". Empty for a path that names no place here: another volume,
// an empty name inside the path, or a "." or ".." name. A "/" inside a classic name
// is a ":" in the POSIX name.
QString ToPOSIX(const QString& classicPath);
// "/a/b" -> "Root:a:b", with a trailing ":" when folder is true.
QString FromPOSIX(const QString& posixPath, bool folder);
}  // namespace ClassicPath

class FolderItem {
 public:
  FolderItem() = default;  // nil
  // The item at an absolute POSIX path (made absolute when relative); nil for "".
  static FolderItem FromPOSIX(const QString& posixPath);

  bool IsNil() const { return mPath.isEmpty(); }
  explicit operator bool() const { return !IsNil(); }
  bool operator==(const FolderItem& other) const { return mPath == other.mPath; }

  QString Name() const;
  bool Exists() const;
  bool Directory() const;
  qint64 Length() const;
  // The classic path; a folder's ends in ":".
  QString AbsolutePath() const;
  QString POSIXPath() const;

  // An entry of this folder, existing or not; nil for "", "." or "..".
  FolderItem Child(const QString& name) const;
  // Nil for the root.
  FolderItem Parent() const;
  // Entries of the folder in name order, counted from 1; Item is nil out of range.
  int Count() const;
  FolderItem Item(int index) const;

  // A file or an empty folder.
  bool Delete() const;
  bool CreateAsFolder() const;
  // Into destination when it is a folder, else to that path; an existing target is
  // never replaced. Files only.
  bool CopyFileTo(const FolderItem& destination) const;
  // errno-style code of the last failed operation on this item, 0 after a success.
  int LastErrorCode() const { return mLastError; }

  TextInputStream OpenAsTextFile() const;
  TextOutputStream CreateTextFile(std::optional<QFileDevice::Permissions> permissions = {}) const;
  TextOutputStream AppendToTextFile() const;
  BinaryStream OpenAsBinaryFile(bool readWrite = false) const;
  BinaryStream CreateBinaryFile() const;

 private:
  explicit FolderItem(const QString& cleanPosixPath);
  const QString& path() const;
  // The path once no replacement of the file (or of anything in the folder) is pending.
  const QString& settledPath() const;
  bool refusedByProtection(const QString& posixPath) const;
  QString mPath;
  mutable int mLastError = 0;
};

// The item a classic path names (framework path mode 0); nil when it names no place.
FolderItem GetFolderItem(const QString& classicPath);

namespace SpecialFolder {
// $XDG_DATA_HOME, else ~/.local/share.
FolderItem ApplicationData();
// $XDG_CONFIG_HOME, else ~/.config.
FolderItem Preferences();
FolderItem Temporary();
}  // namespace SpecialFolder

// The running program's bundle: <Name>.app/Contents/MacOS/<exe>.
namespace Bundle {
FolderItem ExecutableFile();
// Two levels above the executable.
FolderItem Contents();
FolderItem Resources();
// Lets tests run a program from a bundle laid out in a temporary folder.
void SetExecutableFile(const FolderItem& executable);
void Reset();
}  // namespace Bundle

}  // namespace rb
