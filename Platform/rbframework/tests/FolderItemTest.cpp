/*
 * Checks FolderItem and the path helpers around it against real files in a temporary folder.
 * Colon-separated classic paths are mapped to POSIX paths and back, then items are listed,
 * created, copied and deleted through them. Bundle paths, the root volume name and write
 * protection are process-wide state, so the fixture resets them and tests that change environment
 * variables put them back or unset them.
 */
#include "FolderItem.h"
#include "RuntimeExceptions.h"
#include "WriteProtection.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace rb;

namespace {

class FolderItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    // Reset before the test as well as after it, so a volume name or executable set elsewhere in
    // the process cannot leak in.
    ClassicPath::Reset();
    Bundle::Reset();
  }
  void TearDown() override {
    ClassicPath::Reset();
    Bundle::Reset();
    WriteProtection::Reset();
  }
  FolderItem root() const { return FolderItem::FromPOSIX(tmp.path()); }
  void makeFile(const QString& relative, const QByteArray& content = "x") const {
    QFile f(tmp.filePath(relative));
    // A failed ASSERT leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  // Made anew for each test and removed with its content when the fixture is destroyed.
  QTemporaryDir tmp;
};

TEST_F(FolderItemTest, ClassicPathsMapToPosixAndBack) {
  ClassicPath::SetRootVolumeName("Disk");
  const struct {
    const char* classic;
    const char* posix;
    bool folder;
  } cases[] = {
      {"Disk:", "/", true},
      {"Disk:tmp:", "/tmp", true},
      {"Disk:tmp:a b:file.txt", "/tmp/a b/file.txt", false},
      {"Disk:Contents:Resources:Specific:", "/Contents/Resources/Specific", true},
      {"Disk:x:a/b", "/x/a:b", false},  // "/" in a classic name is ":" on disk
      {"Disk:Über:Tessaline.ini", "/Über/Tessaline.ini", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassicPath::ToPOSIX(c.classic), QString::fromUtf8(c.posix)) << c.classic;
    // A POSIX path does not show whether it names a folder, so the caller says so; that decides
    // the closing colon, as in "Disk:tmp:".
    EXPECT_EQ(ClassicPath::FromPOSIX(QString::fromUtf8(c.posix), c.folder), QString::fromUtf8(c.classic)) << c.posix;
  }
  EXPECT_EQ(ClassicPath::ToPOSIX("Disk"), QString("/"));
  EXPECT_EQ(ClassicPath::ToPOSIX("disk:tmp"), QString("/tmp"));  // volume names ignore case
}

TEST_F(FolderItemTest, ClassicPathsThatNameNoPlaceGiveNil) {
  ClassicPath::SetRootVolumeName("Disk");
  // Refused are an empty path, a foreign volume, empty parts as in "Disk::tmp", the parts "." and
  // "..", and a bare name without a volume.
  for (const char* classic : {"", "Other:tmp:", "Disk::tmp", "Disk:..:etc:passwd", "Disk:tmp:.:x", "tmp", "Disk:a::"}) {
    EXPECT_TRUE(ClassicPath::ToPOSIX(classic).isEmpty()) << classic;
    EXPECT_TRUE(GetFolderItem(classic).IsNil()) << classic;
  }
}

TEST_F(FolderItemTest, RootVolumeNameComesFromTheEnvironment) {
  qputenv("SKL_ROOT_VOLUME", "Platte");
  EXPECT_EQ(ClassicPath::RootVolumeName(), QString("Platte"));
  EXPECT_EQ(FolderItem::FromPOSIX("/").AbsolutePath(), QString("Platte:"));
  EXPECT_EQ(FolderItem::FromPOSIX("/").Name(), QString("Platte"));
  qunsetenv("SKL_ROOT_VOLUME");
  // The name falls back to "Root" as soon as the variable is gone, so the value read earlier must
  // not be cached.
  EXPECT_EQ(ClassicPath::RootVolumeName(), QString("Root"));
}

TEST_F(FolderItemTest, ItemsAnswerForFilesAndFolders) {
  makeFile("b.txt", "hello");
  ASSERT_TRUE(QDir(tmp.path()).mkdir("a"));
  makeFile(".hidden");
  // Goes through the classic path on purpose, so the lookup is tested along with the folder.
  FolderItem folder = GetFolderItem(root().AbsolutePath());
  ASSERT_FALSE(folder.IsNil());
  EXPECT_TRUE(folder.Exists());
  EXPECT_TRUE(folder.Directory());
  EXPECT_TRUE(folder.AbsolutePath().endsWith(':'));

  // The hidden file counts too.
  ASSERT_EQ(folder.Count(), 3);
  // Items are numbered from 1 and come in name order, so 0 and 4 are out of range and give nil.
  EXPECT_EQ(folder.Item(1).Name(), QString(".hidden"));
  EXPECT_EQ(folder.Item(2).Name(), QString("a"));
  EXPECT_EQ(folder.Item(3).Name(), QString("b.txt"));
  EXPECT_TRUE(folder.Item(0).IsNil());
  EXPECT_TRUE(folder.Item(4).IsNil());

  FolderItem file = folder.Child("b.txt");
  EXPECT_TRUE(file.Exists());
  EXPECT_FALSE(file.Directory());
  EXPECT_EQ(file.Length(), 5);
  EXPECT_FALSE(file.AbsolutePath().endsWith(':'));
  EXPECT_EQ(GetFolderItem(file.AbsolutePath()), file);
  EXPECT_EQ(file.Parent(), folder);
  EXPECT_EQ(file.Count(), 0);
  // A file answers like an empty folder: a count of 0 and no items, without an exception.
  EXPECT_TRUE(file.Item(1).IsNil());

  FolderItem missing = folder.Child("missing");
  // An item for a missing file is a valid item that can still be created; nil is kept for names
  // that denote no place, such as ".." or "".
  EXPECT_FALSE(missing.IsNil());
  EXPECT_FALSE(missing.Exists());
  EXPECT_TRUE(folder.Child("..").IsNil());
  EXPECT_TRUE(folder.Child("").IsNil());
  // A slash in a classic name is part of the name and becomes a colon on disk, so this is one file
  // and not a nested path.
  EXPECT_EQ(folder.Child("x/y").POSIXPath(), tmp.filePath("x:y"));
  EXPECT_TRUE(FolderItem::FromPOSIX("/").Parent().IsNil());
}

TEST_F(FolderItemTest, CreateDeleteAndCopy) {
  FolderItem folder = root().Child("sub");
  EXPECT_TRUE(folder.CreateAsFolder());
  // Creating a folder that already exists is a failure with an error code, not a silent success.
  EXPECT_FALSE(folder.CreateAsFolder());
  EXPECT_NE(folder.LastErrorCode(), 0);
  EXPECT_TRUE(folder.Directory());

  makeFile("src.ini", "Autopin=1\n");
  FolderItem src = root().Child("src.ini");
  // A folder as the target means copying into it under the source's name.
  EXPECT_TRUE(src.CopyFileTo(folder));  // into the folder, same name
  FolderItem copy = folder.Child("src.ini");
  EXPECT_TRUE(copy.Exists());
  EXPECT_EQ(copy.Length(), src.Length());

  // An existing item is never replaced.
  makeFile("other.ini", "other");
  EXPECT_FALSE(root().Child("other.ini").CopyFileTo(copy));
  // The copy still has the 10 bytes of "Autopin=1\n", not the 5 of "other".
  EXPECT_EQ(copy.Length(), 10);
  // Folders are not copied by this operation.
  EXPECT_FALSE(folder.CopyFileTo(root().Child("folder copy")));
  EXPECT_TRUE(root().Child("other.ini").CopyFileTo(root().Child("renamed.ini")));
  EXPECT_TRUE(root().Child("renamed.ini").Exists());

  // Delete is not recursive: the copy inside has to go before the folder can.
  EXPECT_FALSE(folder.Delete());  // not empty
  EXPECT_TRUE(copy.Delete());
  EXPECT_TRUE(folder.Delete());
  EXPECT_FALSE(folder.Exists());
  EXPECT_FALSE(folder.Delete());
  EXPECT_NE(folder.LastErrorCode(), 0);
}

TEST_F(FolderItemTest, NilItemRaisesNilObject) {
  FolderItem nil;
  EXPECT_THROW(nil.Exists(), NilObjectException);
  EXPECT_THROW(nil.Child("x"), NilObjectException);
  EXPECT_THROW(nil.AbsolutePath(), NilObjectException);
  EXPECT_THROW(nil.OpenAsTextFile(), NilObjectException);
  // An empty POSIX path gives nil, unlike the path of a missing file.
  EXPECT_TRUE(FolderItem::FromPOSIX("").IsNil());
}

TEST_F(FolderItemTest, SpecialFoldersFollowXdg) {
  qputenv("XDG_DATA_HOME", tmp.filePath("data").toUtf8());
  qputenv("XDG_CONFIG_HOME", tmp.filePath("config").toUtf8());
  EXPECT_EQ(SpecialFolder::ApplicationData().POSIXPath(), tmp.filePath("data"));
  EXPECT_EQ(SpecialFolder::Preferences().POSIXPath(), tmp.filePath("config"));
  // HOME is saved because the fallback below needs it to point into the temporary folder, and
  // later tests in the process need the old value.
  QByteArray home = qgetenv("HOME");
  qputenv("HOME", tmp.path().toUtf8());
  qunsetenv("XDG_DATA_HOME");
  // A relative path does not count, so the default under HOME is used just as if the variable were
  // unset.
  qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
  EXPECT_EQ(SpecialFolder::ApplicationData().POSIXPath(), tmp.filePath(".local/share"));
  EXPECT_EQ(SpecialFolder::Preferences().POSIXPath(), tmp.filePath(".config"));
  qputenv("HOME", home);
  qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(FolderItemTest, BundleFoldersLieAboveTheExecutable) {
  EXPECT_TRUE(Bundle::ExecutableFile().Exists());  // the test program itself
  // None of these folders is created: the bundle paths follow from the executable's path alone.
  FolderItem exe = root().Child("SKLConfigurator.app").Child("Contents").Child("MacOS").Child("SKLConfigurator");
  Bundle::SetExecutableFile(exe);
  EXPECT_EQ(Bundle::ExecutableFile(), exe);
  EXPECT_EQ(Bundle::Contents().POSIXPath(), tmp.filePath("SKLConfigurator.app/Contents"));
  EXPECT_EQ(Bundle::Resources().POSIXPath(), tmp.filePath("SKLConfigurator.app/Contents/Resources"));
}

}  // namespace

namespace {

TEST_F(FolderItemTest, ProtectedFolderRefusesEveryChange) {
  makeFile("keep.ini", "old");
  // Must be made before Protect, so that the checks on a deeper level have a real folder to work
  // in.
  ASSERT_TRUE(QDir(tmp.path()).mkdir("inner"));
  FolderItem folder = root();
  FolderItem keep = folder.Child("keep.ini");
  WriteProtection::Protect(tmp.path());

  // One refusal for each way to write: creating a new file, overwriting, appending, binary access,
  // whole replacement, deleting, making a folder and copying.
  EXPECT_TRUE(folder.Child("probe.ini").CreateTextFile().IsNil());
  EXPECT_TRUE(keep.CreateTextFile().IsNil());
  EXPECT_TRUE(keep.AppendToTextFile().IsNil());
  EXPECT_TRUE(keep.CreateBinaryFile().IsNil());
  EXPECT_TRUE(keep.OpenAsBinaryFile(true).IsNil());
  EXPECT_FALSE(AtomicFile::WriteWhole(keep.POSIXPath(), "new"));
  EXPECT_FALSE(keep.Delete());
  // The refusal reports the same code as a real lack of rights, so callers need no special case.
  EXPECT_EQ(keep.LastErrorCode(), EACCES);
  // The protection reaches below the direct children of the folder.
  EXPECT_FALSE(folder.Child("inner").Child("deep").CreateAsFolder());
  EXPECT_FALSE(keep.CopyFileTo(folder.Child("inner")));

  // Reading goes on as before.
  EXPECT_EQ(keep.OpenAsTextFile().ReadAll(), QString("old"));
  // The same call with true was refused above; without it the file opens.
  EXPECT_FALSE(keep.OpenAsBinaryFile().IsNil());
  EXPECT_TRUE(WriteProtection::Covers(keep.POSIXPath()));
  EXPECT_FALSE(WriteProtection::Covers(tmp.path()));  // the folder itself belongs to its parent
  // The sibling shares the folder's path as a text prefix but lies outside it, so a plain prefix
  // test would fail here.
  EXPECT_FALSE(WriteProtection::Covers(tmp.path() + "-sibling/x"));

  WriteProtection::Reset();
  // The file could be deleted all along; only the protection stood in the way.
  EXPECT_TRUE(keep.Delete());
}

}  // namespace
