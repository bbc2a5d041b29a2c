/*
 * Runs Serial against a simulated modem on a pseudo-terminal and checks line settings, data
 * events, error kinds and the lock files that keep other programs off the line. The fixture points
 * SKL_ROOT at a temporary folder, so locks land in its run/lock. Begin starts the simulator and
 * binds mPort to its line but leaves opening to the case, which may want to change settings first.
 * Received bytes reach the DataAvailable handler only while events are served, hence the waits
 * with processEventsUntil.
 */
#include "SerialClock/Serial.h"

#include "SerialClock/Clock.h"

#include "EventWait.h"
#include "ModemSimulator.h"
#include "Personality.h"
#include "RunSelf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

using modemsim::ModemSimulator;
using modemsim::Personality;
using serialclock::Serial;
using serialclock::SerialError;

// The waits for what the simulated modem sends: their bound, and the sleep after each round of
// events that leaves the processor to the simulator's thread.
constexpr int kWaitMs = 5000;
constexpr int kPauseMs = 1;

// Root passes a line's exclusive mode and file modes: as root, the calling case runs again as
// user nobody (true, with the outcome checked); false when already an ordinary user.
bool RanAsOrdinaryUser() {
    // False sends the caller on with its own body; on true it must return at once, as the other
    // run has already done the work.
    if (::geteuid() != 0) return false;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The filter names just the current case. The new process is no longer root, so it gets false
    // here and does not start yet another run.
    EXPECT_EQ(serialclocktest::RunSelfUnder({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
                                            std::string(test->test_suite_name()) + "." + test->name()),
              0);
    // True even if that run failed: the check above has then already marked this case as failed.
    return true;
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing because ASSERT needs a void function; a failure leaves this helper only, and the
// caller goes on. The content is flushed when the file object is destroyed on return.
void Write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A process id that no process has: a child that has ended and been reaped.
pid_t EndedProcess() {
    // The child leaves through _exit, so it does not run the exit handlers or flush the buffers it
    // shares a copy of. It must be reaped too: until then its id would still belong to a process.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Each case on a system root of its own, with the lock folder.
class SerialTest : public ::testing::Test {
  protected:
    // The members are already built here, so mRoot has its folder, and the setting is in place
    // before a case opens a port.
    SerialTest() {
        qputenv("SKL_ROOT", mRoot.path().toLocal8Bit());
        QDir(mRoot.path()).mkpath(QStringLiteral("run/lock"));
    }
    ~SerialTest() override { qunsetenv("SKL_ROOT"); }

    void Begin(const std::string& personality) {
        mSim = std::make_unique<ModemSimulator>(Personality::Parse(personality));
        mSim->Start();
        serialclock::SerialPortDescriptor port;
        port.Name = "HUAWEIMobile-Modem";
        port.Path = QString::fromStdString(mSim->SlavePath());
        port.InputDriverName = port.OutputDriverName = port.Path;
        mPort.SetSerialPort(port);
        // Each event is emptied by one read, so an entry of mReads holds the bytes of one event.
        // Cases that want to read in another way disconnect this handler first.
        QObject::connect(&mPort, &Serial::DataAvailable, [this] {
            ++mEvents;
            mReads.push_back(mPort.ReadAll());
        });
        QObject::connect(&mPort, &Serial::Lost, [this](const QString& name) { mLost = name; });
    }
    QByteArray All() const { return mReads.join(); }
    // pppd's lock file of the simulator's line ("/dev/pts/7" is locked as "LCK..pts_7").
    QString LockFile() const {
        const QString slave = QString::fromStdString(mSim->SlavePath());
        EXPECT_TRUE(slave.startsWith("/dev/pts/")) << slave.toStdString();
        // Nine is the length of "/dev/pts/", which leaves the number of the line.
        return mRoot.path() + "/run/lock/LCK..pts_" + slave.mid(9);
    }

    QTemporaryDir mRoot;
    // QCoreApplication keeps a reference to the count and uses the argument array for as long as
    // it lives, so these members must stay declared before mApp.
    int mArgc = 1;
    char mName[16] = "SerialTest";
    char* mArgv[2] = {mName, nullptr};
    QCoreApplication mApp{mArgc, mArgv};
    // Declared before mPort, so the port is destroyed first, while the simulator and the
    // application still exist.
    std::unique_ptr<ModemSimulator> mSim;
    Serial mPort;
    int mEvents = 0;
    QList<QByteArray> mReads;
    QString mLost;
};

TEST_F(SerialTest, SendsAtAndReceivesOkWithBothFlowControlsOn) {
    Begin("echo = off\n");
    // Settings made on a closed port are kept and must show on the line once it opens.
    ASSERT_TRUE(mPort.SetBaud(Serial::Baud115200));
    mPort.SetXON(true);
    mPort.SetCTS(true);
    mPort.SetDTR(false);
    ASSERT_TRUE(mPort.Open());
    EXPECT_EQ(mPort.PortName(), "HUAWEIMobile-Modem");

    // Read through the simulator, not from mPort, so this shows what really reached the terminal.
    const termios line = mSim->LineSettings();
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B115200));
    EXPECT_TRUE(line.c_cflag & CRTSCTS);
    EXPECT_TRUE(line.c_iflag & IXON);
    EXPECT_TRUE(line.c_iflag & IXOFF);
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(line.c_cflag & (PARENB | CSTOPB));
    // Without ICANON bytes arrive without waiting for a line end; without ECHO the terminal does
    // not send the modem's own replies back to it.
    EXPECT_FALSE(line.c_lflag & (ICANON | ECHO));

    mPort.Write(QByteArray("AT\r"));
    mPort.XmitWait();
    ASSERT_TRUE(processEventsUntil([&] { return All().contains("OK"); }, kWaitMs, kPauseMs));
    EXPECT_EQ(All(), "\r\nOK\r\n");
    EXPECT_EQ(mSim->Received(), std::vector<std::string>{"AT"});
}

TEST_F(SerialTest, SettingsChangeOnAnOpenPortAndBadSpeedCodesAreRefused) {
    Begin("echo = off\n");
    ASSERT_TRUE(mPort.Open());
    for (const auto& [code, speed] : std::vector<std::pair<int, speed_t>>{{Serial::Baud9600, B9600},
                                                                          {Serial::Baud19200, B19200},
                                                                          {Serial::Baud38400, B38400},
                                                                          {Serial::Baud57600, B57600},
                                                                          {Serial::Baud230400, B230400}}) {
        // Set while the port is open, so the line must change at once, without a reopen.
        ASSERT_TRUE(mPort.SetBaud(code));
        const termios line = mSim->LineSettings();
        EXPECT_EQ(cfgetospeed(&line), speed) << code;
    }
    for (int bad : {-1, 0, 7, 9, 11, 16}) {
        EXPECT_FALSE(mPort.SetBaud(bad)) << bad;
        EXPECT_EQ(mPort.Error(), SerialError::Unsupported) << bad;
    }
    // Refused codes leave the last good speed in force.
    EXPECT_EQ(mPort.Baud(), Serial::Baud230400);
    mPort.SetCTS(false);
    mPort.SetXON(false);
    const termios line = mSim->LineSettings();
    EXPECT_FALSE(line.c_cflag & CRTSCTS);
    EXPECT_FALSE(line.c_iflag & (IXON | IXOFF));
}

TEST_F(SerialTest, EveryTermiosSpeedUpTo460800IsSetAndOthersAreErrors) {
    Begin("echo = off\n");
    ASSERT_TRUE(mPort.SetSpeed(460800));  // closed: taken when the port opens
    ASSERT_TRUE(mPort.Open());
    termios line = mSim->LineSettings();
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B460800));
    // Baud speaks in codes, and 460800 has none, so it answers -1 although the speed is set.
    EXPECT_EQ(mPort.Baud(), -1);

    const std::pair<qint32, speed_t> speeds[] = {
        {300, B300},       {600, B600},       {1200, B1200},    {1800, B1800},   {2400, B2400},
        {4800, B4800},     {9600, B9600},     {19200, B19200},  {38400, B38400}, {57600, B57600},
        {115200, B115200}, {230400, B230400}, {460800, B460800}};
    for (const auto& [bitsPerSecond, speed] : speeds) {
        ASSERT_TRUE(mPort.SetSpeed(bitsPerSecond)) << bitsPerSecond;
        EXPECT_EQ(mPort.Speed(), bitsPerSecond);
        EXPECT_EQ(mPort.Error(), SerialError::None);
        line = mSim->LineSettings();
        EXPECT_EQ(cfgetospeed(&line), speed) << bitsPerSecond;
        // Input and output speed are separate fields in termios; both must follow.
        EXPECT_EQ(cfgetispeed(&line), speed) << bitsPerSecond;
    }
    // A speed with a code makes Baud answer with it again. It is also the speed the refusals below
    // must leave alone.
    ASSERT_TRUE(mPort.SetSpeed(115200));
    EXPECT_EQ(mPort.Baud(), Serial::Baud115200);

    // A speed the port cannot set is the caller's error; the line keeps running as it was.
    for (qint32 bad : {0, -9600, 110, 7200, 14400, 28800, 500000, 921600}) {
        // The speed must be one of the supported values, not just within their range: 7200 lies
        // between 4800 and 9600 and is refused all the same.
        EXPECT_FALSE(mPort.SetSpeed(bad)) << bad;
        EXPECT_EQ(mPort.Error(), SerialError::Unsupported) << bad;
        EXPECT_EQ(mPort.Speed(), 115200);
        line = mSim->LineSettings();
        EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B115200)) << bad;
    }
    EXPECT_TRUE(mPort.IsOpen());
}

// Several errno values share a kind: ENXIO, ENODEV, EIO and EPIPE all mean that the device is
// gone. Those without a kind of their own, such as ENOMEM, become Other, and 0 is no error.
TEST(SerialErrors, EachErrnoHasOneKind) {
    // clang-format off
    const std::pair<int, SerialError> kinds[] = {
        {0, SerialError::None},           {EBUSY, SerialError::Busy},          {EAGAIN, SerialError::Busy},
        {ENOENT, SerialError::Missing},   {ENOTDIR, SerialError::Missing},     {EACCES, SerialError::Permission},
        {EPERM, SerialError::Permission}, {EROFS, SerialError::Permission},    {ENXIO, SerialError::Gone},
        {ENODEV, SerialError::Gone},      {EIO, SerialError::Gone},            {EPIPE, SerialError::Gone},
        {ENOTTY, SerialError::Unsupported}, {EINVAL, SerialError::Unsupported}, {ENOMEM, SerialError::Other},
        {EMFILE, SerialError::Other}};
    // clang-format on
    for (const auto& [error, kind] : kinds) EXPECT_EQ(serialclock::SerialErrorOf(error), kind) << std::strerror(error);
}

TEST_F(SerialTest, SplitOkArrivesInTwoDataAvailableEvents) {
    // The six bytes of "\r\nOK\r\n" are sent as "\r\nO" and "K\r\n". The gap keeps the two pieces
    // from being read as one.
    Begin("echo = off\nchunk = 3\nchunk-gap = 300\n");
    ASSERT_TRUE(mPort.Open());
    mPort.Write(QByteArray("AT\r"));
    ASSERT_TRUE(processEventsUntil([&] { return All() == "\r\nOK\r\n"; }, kWaitMs, kPauseMs));
    EXPECT_EQ(mEvents, 2);
    EXPECT_EQ(mReads, (QList<QByteArray>{"\r\nO", "K\r\n"}));
}

// A reader that blocks in a delay still hears of new bytes: the delay runs the event loop.
TEST_F(SerialTest, DataEventsComeAgainDuringABlockingDelay) {
    Begin("echo = off\nchunk = 3\nchunk-gap = 100\n");
    // The fixture's handler would otherwise run first and take the bytes from the one connected
    // below.
    QObject::disconnect(&mPort, &Serial::DataAvailable, nullptr, nullptr);
    int depth = 0, deepest = 0;
    QObject::connect(&mPort, &Serial::DataAvailable, [&] {
        // Counts handlers running inside each other. The first piece enters at depth 1 and waits;
        // the second arrives during that wait and enters at depth 2.
        deepest = std::max(deepest, ++depth);
        mReads.push_back(mPort.ReadAll());
        // Only the outermost call waits, and for longer than the gap of 100, so the second piece
        // falls inside the delay.
        if (depth == 1) serialclock::Delay(400);
        --depth;
    });
    ASSERT_TRUE(mPort.Open());
    mPort.Write(QByteArray("AT\r"));
    ASSERT_TRUE(processEventsUntil([&] { return All() == "\r\nOK\r\n" && depth == 0; }, kWaitMs, kPauseMs));
    EXPECT_EQ(deepest, 2);
}

TEST_F(SerialTest, DataLeftUnreadStaysForTheNextReader) {
    Begin("echo = on\nmanufacturer = Generic\n");
    QObject::disconnect(&mPort, &Serial::DataAvailable, nullptr, nullptr);
    int events = 0;
    // This handler counts but does not read, so the bytes have to pile up in the port.
    QObject::connect(&mPort, &Serial::DataAvailable, [&] { ++events; });
    ASSERT_TRUE(mPort.Open());
    mPort.Write(QString("AT+CGMI\r"));
    ASSERT_TRUE(processEventsUntil([&] { return mPort.BytesAvailable() >= 14; }, kWaitMs, kPauseMs));
    EXPECT_GE(events, 1);
    // With echo on, the command and its carriage return come back first, followed by the "\r\n"
    // that opens the reply.
    EXPECT_TRUE(mPort.ReadAll().startsWith("AT+CGMI\r\r\nGeneric"));
    EXPECT_EQ(mPort.ReadAll(), QByteArray());
}

TEST_F(SerialTest, VanishedDeviceClosesThePortAndIsReported) {
    Begin("echo = off\n");
    ASSERT_TRUE(mPort.Open());
    // Stopping the simulator takes away the far end of the line. The port finds out while events
    // are served, then closes itself without a call to Close.
    mSim->Stop();
    ASSERT_TRUE(processEventsUntil([&] { return !mLost.isEmpty(); }, kWaitMs, kPauseMs));
    EXPECT_EQ(mLost, "HUAWEIMobile-Modem");
    EXPECT_FALSE(mPort.IsOpen());
    EXPECT_EQ(mPort.Error(), SerialError::Gone);
    // The lock goes with the line, or it would keep the name busy for as long as this process
    // lives.
    EXPECT_FALSE(QFile::exists(LockFile()));
    mPort.Write(QByteArray("AT\r"));  // logged, nothing else
    mPort.XmitWait();
    EXPECT_EQ(mPort.ReadAll(), QByteArray());
}

TEST_F(SerialTest, OpenIsExclusiveAndRefusesWhatIsNotALine) {
    Begin("echo = off\n");
    ASSERT_TRUE(mPort.Open());
    EXPECT_TRUE(mPort.Open());  // already open

    Serial second;
    second.SetSerialPort(mPort.SerialPort());
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(second.Error(), SerialError::Busy);
    // Closing must give up all that kept the second port out, the lock file included.
    mPort.Close();
    EXPECT_TRUE(second.Open());
    // A successful open clears the Busy left by the failed one.
    EXPECT_EQ(second.Error(), SerialError::None);
    second.Close();

    QTemporaryDir dir;
    const QString file = dir.filePath("not-a-tty");
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(file.toStdString()) << "x";
    Serial other;
    EXPECT_FALSE(other.Open());  // nothing bound
    EXPECT_EQ(other.Error(), SerialError::Missing);
    // A plain file exists but has no line settings, which is Unsupported; a path that leads
    // nowhere is Missing.
    for (const auto& [path, kind] :
         {std::pair{file, SerialError::Unsupported}, std::pair{dir.filePath("missing"), SerialError::Missing}}) {
        other.SetSerialPort(serialclock::SerialPortDescriptor::OnNode("x", path));
        EXPECT_FALSE(other.Open()) << path.toStdString();
        EXPECT_FALSE(other.IsOpen());
        EXPECT_EQ(other.Error(), kind) << path.toStdString();
    }
    // Covers the failed opens as well as the closed ones. Hidden files are listed so that a
    // leftover temporary file would show too.
    EXPECT_EQ(QDir(mRoot.path() + "/run/lock").entryList(QDir::Files | QDir::Hidden), QStringList())
        << "no lock is left behind";
}

TEST_F(SerialTest, UucpLockIsHeldWhileThePortIsOpen) {
    Begin("echo = off\n");
    ASSERT_TRUE(mPort.Open());
    // The pid as ten right-aligned digits and a newline, readable by all.
    const QByteArray content = Read(LockFile());
    ASSERT_EQ(content.size(), 11) << content.toStdString();
    // A process id of 4321 is written as six blanks, "4321" and a newline, 11 bytes in all.
    EXPECT_EQ(content, QByteArray::number(::getpid()).rightJustified(10, ' ') + '\n');
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(LockFile()).constData(), &st), 0);
    // The mask drops the file type and keeps the permission bits, with the set-id and sticky bits
    // among them.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(QDir(mRoot.path() + "/run/lock").entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(LockFile()).fileName()})
        << "nothing else is left in the lock folder";
    mPort.Close();
    EXPECT_FALSE(QFile::exists(LockFile()));
}

TEST_F(SerialTest, StaleLocksAreRemovedAndLiveOnesMakeTheLineBusy) {
    Begin("echo = off\n");
    // A lock that names an ended process, or holds text without a number, is stale and gets
    // replaced. Process 1 is always alive, so its lock holds. An empty file counts as a lock whose
    // owner has yet to write its id: the line is busy, yet Holder gives 0. A holder of 0 therefore
    // does not mean that the line is free.
    const struct {
        const char* what;
        QByteArray lock;
        bool opens;
        long holder;  // the process named as the line's holder
    } cases[] = {
        {"ended process", QByteArray::number(EndedProcess()).rightJustified(10, ' ') + '\n', true, 0},
        {"no pid", "locked\n", true, 0},
        {"living process", QByteArray::number(1).rightJustified(10, ' ') + '\n', false, 1},
        {"lock being written", "", false, 0},
    };
    // mPort is not opened in this case; it only supplies the path of the line.
    EXPECT_EQ(serialclock::UucpLock::Holder(mPort.SerialPort().Path), 0) << "no lock";
    for (const auto& c : cases) {
        Write(LockFile(), c.lock);
        EXPECT_EQ(serialclock::UucpLock::Holder(mPort.SerialPort().Path), c.holder) << c.what;
        // A new port for each lock, so no error or open state carries over from the one before.
        Serial port;
        port.SetSerialPort(mPort.SerialPort());
        EXPECT_EQ(port.Open(), c.opens) << c.what;
        if (c.opens) {
            // The stale lock is not just removed but replaced by one with this process's id.
            EXPECT_EQ(Read(LockFile()), QByteArray::number(::getpid()).rightJustified(10, ' ') + '\n') << c.what;
            port.Close();
            EXPECT_FALSE(QFile::exists(LockFile())) << c.what;
        } else {
            EXPECT_EQ(port.Error(), SerialError::Busy) << c.what;
            EXPECT_EQ(Read(LockFile()), c.lock) << c.what << ": another's lock stays";
            // The refused open left the file in place, so it is removed here.
            QFile::remove(LockFile());
        }
    }
}

TEST_F(SerialTest, WithoutALockFolderTheLineOpensUnlocked) {
    Begin("echo = off\n");
    // A missing folder is no error, unlike one that may not be written: the port opens without a
    // lock and must not create the folder.
    ASSERT_TRUE(QDir(mRoot.path() + "/run/lock").removeRecursively());
    EXPECT_TRUE(mPort.Open());
    EXPECT_FALSE(QDir(mRoot.path() + "/run/lock").exists());
}

TEST(UucpLockNames, TheLockFileIsNamedAsPppdNamesIt) {
    // Below /dev the whole rest of the path counts, with slashes turned into underscores, so
    // "/dev/pts/3" and "/dev/ttyUSB3" cannot clash. Elsewhere only the last part is used.
    const std::pair<const char*, const char*> names[] = {
        {"/dev/ttyUSB0", "LCK..ttyUSB0"},
        {"/dev/pts/3", "LCK..pts_3"},
        {"/dev/serial/by-id/usb-modem", "LCK..serial_by-id_usb-modem"},
        {"/srv/lines/ttyS1", "LCK..ttyS1"},
    };
    for (const auto& [node, file] : names) EXPECT_EQ(serialclock::UucpLock::FileName(node), file) << node;
}

// A line closed by one program opens again for an ordinary user: its exclusive mode went with it.
TEST_F(SerialTest, ClosedLineOpensAgainForAnOrdinaryUser) {
    // Root may open a line in exclusive mode anyway, so run as root this case would prove nothing.
    if (RanAsOrdinaryUser()) return;
    Begin("echo = off\n");
    ASSERT_TRUE(mPort.Open());
    mPort.Close();
    Serial again;
    again.SetSerialPort(mPort.SerialPort());
    EXPECT_TRUE(again.Open());
    EXPECT_EQ(again.Error(), SerialError::None);
    // Now the other port holds the line, so the one that had it first is turned away.
    EXPECT_FALSE(mPort.Open()) << "and it is still for one program at a time";
    EXPECT_EQ(mPort.Error(), SerialError::Busy);
}

TEST_F(SerialTest, ALockFolderTheUserMayNotWriteIsAPermissionError) {
    if (RanAsOrdinaryUser()) return;
    Begin("echo = off\n");
    // Read and search rights remain but no write right, so the folder is found and the lock file
    // cannot be made. Mode bits do not stop root, hence the run as an ordinary user.
    ASSERT_EQ(::chmod(QFile::encodeName(mRoot.path() + "/run/lock").constData(), 0555), 0);
    EXPECT_FALSE(mPort.Open());
    EXPECT_EQ(mPort.Error(), SerialError::Permission);
    // Without its lock the port must not stay open on the line.
    EXPECT_FALSE(mPort.IsOpen());
}

}  // namespace
