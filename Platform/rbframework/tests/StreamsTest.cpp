/*
 * Exercises text streams, binary streams and the atomic file writes beneath them, on temporary
 * files and in memory. A write goes to a file of its own and takes the place of the old one only
 * when committed, so a failed or abandoned write leaves the old contents. Commits run in order on
 * a separate thread: the file layer sees the last write at once, but code that looks at the disk
 * directly must call CommitQueue::Finish first. The helpers at the top do that, and most checks of
 * stored bytes and permissions go through them.
 */
#include "CommitQueue.h"
#include "FolderItem.h"
#include "RuntimeExceptions.h"
#include "Streams.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <limits>

using namespace rb;

namespace {

// What is on disk once every commit handed over is done.
QByteArray readFile(const QString& path) {
  // QFile knows nothing of the queue, so without this the old contents or no file at all might be
  // read.
  CommitQueue::Finish();
  QFile f(path);
  // The marker keeps a file that can't be opened apart from an empty one in a failed comparison.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The permission bits on disk once every commit handed over is done.
mode_t modeOf(const QString& path) {
  CommitQueue::Finish();
  struct stat info {};
  // The mask 0777 drops the file type and keeps the permission bits; 0 stands for a file that
  // can't be examined.
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// IsEOF is asked before each ReadLine, so empty input gives no lines, while a lone "\n" gives one
// empty line.
QStringList readLines(TextInputStream in) {
  QStringList lines;
  while (!in.IsEOF()) lines << in.ReadLine();
  return lines;
}

TEST(TextInputStream, LinesEndAtCrLfOrCrLf) {
  const struct {
    const char* bytes;
    QStringList lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},  // last line without a line end
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR are two line ends
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\n", {""}},
      {"x=1", {"x=1"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(readLines(TextInputStream::FromBytes(c.bytes)), c.lines) << c.bytes;
}

TEST(TextInputStream, ReadsFilesInTheirEncoding) {
  QTemporaryDir tmp;
  QString path = tmp.filePath("t.res");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bare CR after "rger" also checks that a line end is found in text that is not UTF-8.
    f.write("1=\x80rger\r2=ok");  // 0x80 is "Ä" in Mac OS Roman
  }
  TextInputStream in = FolderItem::FromPOSIX(path).OpenAsTextFile();
  ASSERT_FALSE(in.IsNil());
  // Set before the first read, as the bytes are decoded with this encoding.
  in.SetEncoding(TextEncoding::MacRoman);
  EXPECT_EQ(in.ReadLine(), QString::fromUtf8("1=Ärger"));
  EXPECT_FALSE(in.IsEOF());
  // ReadAll goes on from where ReadLine stopped, so the first line is not given again.
  EXPECT_EQ(in.ReadAll(), QString("2=ok"));
  EXPECT_TRUE(in.IsEOF());
  EXPECT_EQ(in.ReadLine(), QString());  // past the end stays empty

  TextInputStream raw = TextInputStream::Open(path);
  // ReadAllBytes gives the stored bytes without decoding, so 0x80 and the CR come back unchanged.
  EXPECT_EQ(raw.ReadAllBytes(), QByteArray("1=\x80rger\r2=ok"));

  EXPECT_TRUE(TextInputStream::Open(tmp.filePath("missing")).IsNil());
  EXPECT_TRUE(FolderItem::FromPOSIX(tmp.path()).OpenAsTextFile().IsNil());  // a folder
  TextInputStream nil;
  EXPECT_THROW(nil.ReadLine(), NilObjectException);
  EXPECT_THROW(nil.IsEOF(), NilObjectException);
}

TEST(TextOutputStream, WritesLinesInTheChosenEncoding) {
  QTemporaryDir tmp;
  FolderItem file = FolderItem::FromPOSIX(tmp.filePath("HSCSD Info.txt"));
  {
    TextOutputStream out = file.CreateTextFile();
    ASSERT_FALSE(out.IsNil());
    out.SetEncoding(TextEncoding::MacRoman);
    out.WriteLine(QString::fromUtf8("Über=1"));
    out.Write("x");
    EXPECT_TRUE(out.Close());
    // A write after Close is dropped without an exception, unlike one on a nil stream.
    out.Write("ignored after close");
  }
  // The literal is split because "b" and "e" are hex digits and would otherwise be read as part of
  // the \x86 escape.
  EXPECT_EQ(readFile(file.POSIXPath()), QByteArray("\x86"
                                                   "ber=1\nx"));

  {
    TextOutputStream out = file.AppendToTextFile();
    out.SetDelimiter("\r\n");
    // The file ended in "x" without a line end, so "y" joins that line and only then comes the
    // chosen CR LF.
    out.WriteLine("y");
  }  // closed when it goes
  EXPECT_EQ(readFile(file.POSIXPath()), QByteArray("\x86"
                                                   "ber=1\nxy\r\n"));

  TextOutputStream memory = TextOutputStream::Memory();
  memory.WriteLine("a");
  // 0xFF is no valid UTF-8; WriteBytes passes it on without encoding.
  memory.WriteBytes("\xff");
  EXPECT_EQ(memory.MemoryContents(), QByteArray("a\n\xff"));

  EXPECT_TRUE(FolderItem::FromPOSIX(tmp.filePath("no/such/folder/f")).CreateTextFile().IsNil());
  TextOutputStream nil;
  EXPECT_THROW(nil.WriteLine("x"), NilObjectException);
}

TEST(TextOutputStream, NewFilesCanBeMadePrivateAndReplacedFilesKeepTheirMode) {
  QTemporaryDir tmp;
  FolderItem file = FolderItem::FromPOSIX(tmp.filePath("secret"));
  // The permissions are given at creation, so the text is not first stored under wider ones.
  TextOutputStream out = file.CreateTextFile(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  out.WriteLine("Status1=1234");
  ASSERT_TRUE(out.Close());
  // Replaced again before the first write is committed, it stays private.
  TextOutputStream next = file.CreateTextFile();
  // No Finish comes between the two saves, so the mode may have to be taken from a commit still
  // waiting and not from the disk.
  next.WriteLine("Status1=5678");
  ASSERT_TRUE(next.Close());
  EXPECT_EQ(modeOf(file.POSIXPath()), 0600u);

  // Replacing a file keeps its permissions.
  ASSERT_EQ(::chmod(QFile::encodeName(file.POSIXPath()).constData(), 0640), 0);
  // modeOf has waited for the commits, so the chmod above hit the final file and 0640 is what this
  // save must take over.
  TextOutputStream again = file.CreateTextFile();
  again.WriteLine("Status1=LEER");
  ASSERT_TRUE(again.Close());
  EXPECT_EQ(modeOf(file.POSIXPath()), 0640u);
}

TEST(TextOutputStream, StreamGivenUpForAnotherKeepsWhatWasWritten) {
  QTemporaryDir tmp;
  FolderItem first = FolderItem::FromPOSIX(tmp.filePath("first"));
  FolderItem second = FolderItem::FromPOSIX(tmp.filePath("second"));
  {
    TextOutputStream out = first.CreateTextFile();
    out.WriteLine("one");
    // Assigning over an open stream must store its text, just as going out of scope does;
    // otherwise "one" would be lost.
    out = second.CreateTextFile();
    out.WriteLine("two");
  }
  EXPECT_EQ(readFile(first.POSIXPath()), QByteArray("one\n"));
  EXPECT_EQ(readFile(second.POSIXPath()), QByteArray("two\n"));
}

// The file-size limit makes the kernel refuse writes beyond a few bytes, a real write
// failure in the middle of a save that works for every user, root included.
class FileSizeLimit {
 public:
  // Past the limit the kernel sends SIGXFSZ, which ends the process by default; ignored, it lets
  // the write fail with an error. Only the soft limit is lowered, since a process without
  // privileges could not raise the hard one again.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &mOld);
    mPrevious = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = mOld;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit holds for the whole process, so it has to go back before other tests write files.
    setrlimit(RLIMIT_FSIZE, &mOld);
    std::signal(SIGXFSZ, mPrevious);
  }

 private:
  rlimit mOld{};
  void (*mPrevious)(int) = nullptr;
};

TEST(AtomicFile, FailedWriteLeavesTheOldFileIntact) {
  QTemporaryDir tmp;
  QString path = tmp.filePath("Tessaline.ini");
  ASSERT_TRUE(AtomicFile::WriteWhole(path, "ManualRoaming=false\n"));
  EXPECT_EQ(readFile(path), QByteArray("ManualRoaming=false\n"));

  {
    // The inner block ends the limit before the file is read back and the folder is listed.
    FileSizeLimit limit(1024);
    TextOutputStream out = FolderItem::FromPOSIX(path).CreateTextFile();
    ASSERT_FALSE(out.IsNil());
    // Each line takes at least 8 bytes, so 2000 lines need more than 16000, far past the limit of
    // 1024. Single writes may be buffered, so the failure is checked at Close.
    for (int i = 0; i < 2000; ++i) out.WriteLine(QString("Line%1=%1").arg(i));
    EXPECT_FALSE(out.Close());
    EXPECT_FALSE(AtomicFile::WriteWhole(path, QByteArray(100000, 'x')));
  }
  EXPECT_EQ(readFile(path), QByteArray("ManualRoaming=false\n"));
  // Hidden files are listed as well, so a leftover temporary file would show up here.
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Tessaline.ini"}));
}

TEST(AtomicFile, UncommittedWriteIsDiscarded) {
  QTemporaryDir tmp;
  QString path = tmp.filePath("f");
  ASSERT_TRUE(AtomicFile::WriteWhole(path, "old"));
  {
    // Goes out of scope without Commit, which must throw the new content away.
    AtomicFile file(path);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("new content"));
  }
  EXPECT_EQ(readFile(path), QByteArray("old"));
  AtomicFile file(path);
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Write("new"));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(readFile(path), QByteArray("new"));
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"f"}));
  // The parent folder doesn't exist and is not created for the caller.
  EXPECT_FALSE(AtomicFile::WriteWhole(tmp.filePath("missing/f"), "x"));
}

// The file layer reads what was written last, at once, though the commits are done on their own
// thread, one after the other in the order of the writes.
TEST(AtomicFile, TheFileLayerReadsTheLastWriteAtOnce) {
  QTemporaryDir tmp;
  const FolderItem folder = FolderItem::FromPOSIX(tmp.path());
  for (int i = 0; i < 20; ++i) {
    const FolderItem file = folder.Child(QString("new%1.ini").arg(i));
    const QString text = QString("Value=%1").arg(i);
    // The same file is rewritten in every round, so a commit finishing late or out of order would
    // show an older number below.
    ASSERT_TRUE(AtomicFile::WriteWhole(folder.Child("Tessaline.ini").POSIXPath(), text.toUtf8()));
    TextOutputStream out = file.CreateTextFile();
    out.WriteLine(text);
    ASSERT_TRUE(out.Close());
    EXPECT_TRUE(file.Exists()) << i;
    // One byte more than the text, for the line feed that WriteLine adds.
    EXPECT_EQ(file.Length(), text.size() + 1) << i;
    EXPECT_EQ(readLines(folder.Child("Tessaline.ini").OpenAsTextFile()), QStringList{text}) << i;
    // A listing shows no temporary file, and a removal is not undone by a commit after it.
    EXPECT_EQ(folder.Count(), i + 2) << i;
    // Odd rounds replace, remove and write the same file again without waiting, so "last" survives
    // only if the removal keeps its place between the two commits.
    if (i % 2) {
      ASSERT_TRUE(AtomicFile::WriteWhole(file.POSIXPath(), "again"));
      EXPECT_TRUE(file.Delete()) << i;
      ASSERT_TRUE(AtomicFile::WriteWhole(file.POSIXPath(), "last"));
    }
  }
  CommitQueue::Finish();
  // Even files keep their first text, such as "Value=0" with a line feed, and odd ones end with
  // "last".
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(readFile(folder.Child(QString("new%1.ini").arg(i)).POSIXPath()),
              i % 2 ? QByteArray("last") : QString("Value=%1\n").arg(i).toUtf8());
}

// A program that ends right after its writes leaves every file as it wrote it last.
TEST(AtomicFile, WritesJustBeforeTheEndAreStored) {
  QTemporaryDir tmp;
  const QString first = tmp.filePath("HSCSD Info.txt");
  const QString second = tmp.filePath("Tessaline.ini");
  // Only the thread that calls fork lives on in the child, so no commit may be under way at that
  // moment.
  CommitQueue::Finish();
  // The child would inherit unwritten stdio output and print it a second time on exit.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool written = true;
    // The write stands before "&& written", so the later files are still written after one has
    // failed.
    for (int i = 0; i < 50; ++i)
      written = AtomicFile::WriteWhole(i % 2 ? second : first, QByteArray::number(i)) && written;
    // std::exit runs the exit handlers and static destructors, giving waiting commits their chance
    // to finish; _exit would skip them.
    std::exit(written ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Of the rounds 0 to 49, the last even one writes 48 to the first file and the last odd one 49
  // to the second.
  EXPECT_EQ(readFile(first), QByteArray("48"));
  EXPECT_EQ(readFile(second), QByteArray("49"));
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"HSCSD Info.txt", "Tessaline.ini"}));
}

TEST(AtomicFile, PermissionsOfTheReplacedFileOrTheUmask) {
  QTemporaryDir tmp;
  const QString path = tmp.filePath("Tessaline.ini");
  // A new file's usual 0666 without the bits of 027 is 0640: read and write for the user, read for
  // the group.
  const mode_t old = ::umask(027);
  ASSERT_TRUE(AtomicFile::WriteWhole(path, "new"));
  // The umask belongs to the whole process and the commit runs on another thread, so it must be
  // done before the old mask returns.
  CommitQueue::Finish();
  // Qt keeps owner, user, group and other in one hex digit each; 0x0777 drops the owner digit,
  // which repeats the user's here.
  EXPECT_EQ(QFileInfo(path).permissions() & 0x0777,
            QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
  ::umask(old);
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                              QFileDevice::WriteUser | QFileDevice::ReadOther));
  ASSERT_TRUE(AtomicFile::WriteWhole(path, "again"));
  CommitQueue::Finish();
  EXPECT_EQ(QFileInfo(path).permissions() & 0x0777,
            QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadOther);
  // Permissions named by the caller win over those of the file being replaced, so others lose
  // their right to read.
  ASSERT_TRUE(AtomicFile::WriteWhole(path, "secret", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  CommitQueue::Finish();
  EXPECT_EQ(QFileInfo(path).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST(BinaryStream, ReadsAndWritesNumbersAndBytes) {
  QTemporaryDir tmp;
  FolderItem file = FolderItem::FromPOSIX(tmp.filePath("bin"));
  {
    BinaryStream out = file.CreateBinaryFile();
    ASSERT_FALSE(out.IsNil());
    EXPECT_TRUE(out.WriteInt32(0x01020304));
    // The byte order may change in mid-stream and counts from the next number on; until then it is
    // big-endian.
    out.SetLittleEndian(true);
    EXPECT_TRUE(out.WriteInt32(0x01020304));
    EXPECT_TRUE(out.WriteUInt8(0xFF));
    EXPECT_TRUE(out.Write("ab"));
    out.Close();
  }
  // Two numbers of 4 bytes, one single byte and "ab" make 11. The split keeps "ab" out of the \xff
  // escape.
  EXPECT_EQ(readFile(file.POSIXPath()), QByteArray("\x01\x02\x03\x04\x04\x03\x02\x01\xff"
                                                   "ab",
                                                   11));

  BinaryStream in = file.OpenAsBinaryFile();
  EXPECT_EQ(in.Length(), 11);
  EXPECT_EQ(in.ReadInt32(), 0x01020304);
  in.SetLittleEndian(true);
  EXPECT_EQ(in.ReadInt32(), 0x01020304);
  EXPECT_EQ(in.ReadUInt8(), 0xFF);
  EXPECT_EQ(in.Read(10), QByteArray("ab"));  // a short read gives what there is
  EXPECT_TRUE(in.IsEOF());
  // Numbers read at the end are 0, the same as a stored zero, so a caller has to ask IsEOF to tell
  // them apart.
  EXPECT_EQ(in.ReadInt32(), 0);
  EXPECT_EQ(in.ReadUInt8(), 0);
  EXPECT_FALSE(in.Write("x"));  // opened for reading only
  // Positions are held between 0 and the length: -5 becomes 0 and 100 becomes 11.
  in.SetPosition(-5);
  EXPECT_EQ(in.Position(), 0);
  in.SetPosition(100);
  EXPECT_EQ(in.Position(), 11);
  in.SetPosition(8);
  EXPECT_EQ(in.ReadAll(), QByteArray("\xff"
                                     "ab"));
  in.SetPosition(9);
  // The count has to be cut to the 2 bytes left before a buffer is made for it.
  EXPECT_EQ(in.Read(qint64(1) << 40), QByteArray("ab")) << "a count far past the end";

  BinaryStream memory = BinaryStream::FromBytes("xy");
  // Position 2 is the end of "xy", so the write lengthens the contents instead of replacing a
  // byte.
  memory.SetPosition(2);
  memory.WriteUInt8('z');
  EXPECT_EQ(memory.MemoryContents(), QByteArray("xyz"));
  memory.SetPosition(1);
  // Position 1 plus this count exceeds qint64, so the bytes left can't be found by adding the two.
  EXPECT_EQ(memory.Read(std::numeric_limits<qint64>::max()), QByteArray("yz"));

  EXPECT_TRUE(FolderItem::FromPOSIX(tmp.filePath("missing")).OpenAsBinaryFile(true).IsNil());
  BinaryStream nil;
  EXPECT_THROW(nil.Read(1), NilObjectException);
}

}  // namespace
