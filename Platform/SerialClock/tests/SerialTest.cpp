#include "SerialClock/Serial.h"

#include "SerialClock/Clock.h"

#include "ModemSimulator.h"
#include "Personality.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <termios.h>

namespace {

using modemsim::ModemSimulator;
using modemsim::Personality;

// Runs the event loop until `done` holds; false if it does not within the guard time.
bool RunUntil(const std::function<bool()>& done, int guardMs = 5000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > guardMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

class SerialTest : public ::testing::Test {
protected:
    void Begin(const std::string& personality) {
        mSim = std::make_unique<ModemSimulator>(Personality::Parse(personality));
        mSim->Start();
        serialclock::SerialPortDescriptor port;
        port.Name = "HUAWEIMobile-Modem";
        port.Path = QString::fromStdString(mSim->SlavePath());
        port.InputDriverName = port.OutputDriverName = port.Path;
        mPort.SetSerialPort(port);
        QObject::connect(&mPort, &serialclock::Serial::DataAvailable, [this] {
            ++mEvents;
            mReads.push_back(mPort.ReadAll());
        });
        QObject::connect(&mPort, &serialclock::Serial::Lost, [this](const QString& name) { mLost = name; });
    }
    QByteArray All() const { return mReads.join(); }

    int mArgc = 1;
    char mName[16] = "SerialTest";
    char* mArgv[2] = {mName, nullptr};
    QCoreApplication mApp{mArgc, mArgv};
    std::unique_ptr<ModemSimulator> mSim;
    serialclock::Serial mPort;
    int mEvents = 0;
    QList<QByteArray> mReads;
    QString mLost;
};

TEST_F(SerialTest, SendsAtAndReceivesOkWithBothFlowControlsOn) {
    Begin("echo = off\n");
    ASSERT_TRUE(mPort.SetBaud(serialclock::Serial::Baud115200));
    mPort.SetXON(true);
    mPort.SetCTS(true);
    mPort.SetDTR(false);
    ASSERT_TRUE(mPort.Open());
    EXPECT_EQ(mPort.PortName(), "HUAWEIMobile-Modem");

    const termios line = mSim->LineSettings();
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B115200));
    EXPECT_TRUE(line.c_cflag & CRTSCTS);
    EXPECT_TRUE(line.c_iflag & IXON);
    EXPECT_TRUE(line.c_iflag & IXOFF);
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(line.c_cflag & (PARENB | CSTOPB));
    EXPECT_FALSE(line.c_lflag & (ICANON | ECHO));

    mPort.Write(QByteArray("AT\r"));
    mPort.XmitWait();
    ASSERT_TRUE(RunUntil([&] { return All().contains("OK"); }));
    EXPECT_EQ(All(), "\r\nOK\r\n");
    EXPECT_EQ(mSim->Received(), std::vector<std::string>{"AT"});
}

TEST_F(SerialTest, SettingsChangeOnAnOpenPortAndBadSpeedCodesAreRefused) {
    Begin("echo = off\n");
    ASSERT_TRUE(mPort.Open());
    for (const auto& [code, speed] : std::vector<std::pair<int, speed_t>>{
             {serialclock::Serial::Baud9600, B9600}, {serialclock::Serial::Baud19200, B19200}, {serialclock::Serial::Baud38400, B38400},
             {serialclock::Serial::Baud57600, B57600}, {serialclock::Serial::Baud230400, B230400}}) {
        ASSERT_TRUE(mPort.SetBaud(code));
        const termios line = mSim->LineSettings();
        EXPECT_EQ(cfgetospeed(&line), speed) << code;
    }
    for (int bad : {-1, 0, 7, 9, 11, 16}) EXPECT_FALSE(mPort.SetBaud(bad)) << bad;
    EXPECT_EQ(mPort.Baud(), serialclock::Serial::Baud230400);
    mPort.SetCTS(false);
    mPort.SetXON(false);
    const termios line = mSim->LineSettings();
    EXPECT_FALSE(line.c_cflag & CRTSCTS);
    EXPECT_FALSE(line.c_iflag & (IXON | IXOFF));
}

TEST_F(SerialTest, SplitOkArrivesInTwoDataAvailableEvents) {
    Begin("echo = off\nchunk = 3\nchunk-gap = 300\n");
    ASSERT_TRUE(mPort.Open());
    mPort.Write(QByteArray("AT\r"));
    ASSERT_TRUE(RunUntil([&] { return All() == "\r\nOK\r\n"; }));
    EXPECT_EQ(mEvents, 2);
    EXPECT_EQ(mReads, (QList<QByteArray>{"\r\nO", "K\r\n"}));
}

// A reader that blocks in a delay still hears of new bytes: the delay runs the event loop.
TEST_F(SerialTest, DataEventsComeAgainDuringABlockingDelay) {
    Begin("echo = off\nchunk = 3\nchunk-gap = 100\n");
    QObject::disconnect(&mPort, &serialclock::Serial::DataAvailable, nullptr, nullptr);
    int depth = 0, deepest = 0;
    QObject::connect(&mPort, &serialclock::Serial::DataAvailable, [&] {
        deepest = std::max(deepest, ++depth);
        mReads.push_back(mPort.ReadAll());
        if (depth == 1) serialclock::Delay(400);
        --depth;
    });
    ASSERT_TRUE(mPort.Open());
    mPort.Write(QByteArray("AT\r"));
    ASSERT_TRUE(RunUntil([&] { return All() == "\r\nOK\r\n" && depth == 0; }));
    EXPECT_EQ(deepest, 2);
}

TEST_F(SerialTest, DataLeftUnreadStaysForTheNextReader) {
    Begin("echo = on\nmanufacturer = Generic\n");
    QObject::disconnect(&mPort, &serialclock::Serial::DataAvailable, nullptr, nullptr);
    int events = 0;
    QObject::connect(&mPort, &serialclock::Serial::DataAvailable, [&] { ++events; });
    ASSERT_TRUE(mPort.Open());
    mPort.Write(QString("AT+CGMI\r"));
    ASSERT_TRUE(RunUntil([&] { return mPort.BytesAvailable() >= 14; }));
    EXPECT_GE(events, 1);
    EXPECT_TRUE(mPort.ReadAll().startsWith("AT+CGMI\r\r\nGeneric"));
    EXPECT_EQ(mPort.ReadAll(), QByteArray());
}

TEST_F(SerialTest, VanishedDeviceClosesThePortAndIsReported) {
    Begin("echo = off\n");
    ASSERT_TRUE(mPort.Open());
    mSim->Stop();
    ASSERT_TRUE(RunUntil([&] { return !mLost.isEmpty(); }));
    EXPECT_EQ(mLost, "HUAWEIMobile-Modem");
    EXPECT_FALSE(mPort.IsOpen());
    mPort.Write(QByteArray("AT\r"));  // logged, nothing else
    mPort.XmitWait();
    EXPECT_EQ(mPort.ReadAll(), QByteArray());
}

TEST_F(SerialTest, OpenIsExclusiveAndRefusesWhatIsNotALine) {
    Begin("echo = off\n");
    ASSERT_TRUE(mPort.Open());
    EXPECT_TRUE(mPort.Open());  // already open

    serialclock::Serial second;
    second.SetSerialPort(mPort.SerialPort());
    EXPECT_FALSE(second.Open());
    mPort.Close();
    EXPECT_TRUE(second.Open());
    second.Close();

    QTemporaryDir dir;
    const QString file = dir.filePath("not-a-tty");
    std::ofstream(file.toStdString()) << "x";
    serialclock::Serial other;
    EXPECT_FALSE(other.Open());  // nothing bound
    for (const QString& path : {file, dir.filePath("missing")}) {
        serialclock::SerialPortDescriptor port;
        port.Path = path;
        other.SetSerialPort(port);
        EXPECT_FALSE(other.Open()) << path.toStdString();
        EXPECT_FALSE(other.IsOpen());
    }
}

}  // namespace
