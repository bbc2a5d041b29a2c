// The roaming log with its switch on, over a real pseudo-terminal on a virtual clock: the records
// of a session of AT steps, each line enciphered on its own with the log key, and no PIN, PUK or
// password of the session in them.
#include "App.h"
#include "CommitQueue.h"
#include "ConfiguratorSettings.h"
#include "KlStateATcommand.h"
#include "KlStateControlerSerial.h"
#include "ModemLinkFixture.h"
#include "PtyModem.h"
#include "RC4.h"
#include "klLoger.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace modemlinktest;

class LineLogTest : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_TRUE(specific.isValid());
        GlobalsAndUtils::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific.path(), true);
        App::mStartTime = double(clock.Microseconds());
        App::mRoamingLoger = std::make_shared<klLoger>();
        App::mRoamingLoger->setLogFileName(QStringLiteral("TSLS-Roaming.log"));
        mainWindow().Show();
        port().SetSerialPort(modem.descriptor());
        ASSERT_TRUE(port().Open());
        port().klStatedSerialInit();
    }
    QByteArray logFile() const {
        rb::CommitQueue::Finish();
        QFile file(specific.filePath(QStringLiteral("TSLS-Roaming.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    rb::VirtualClock clock;
    QTemporaryDir specific;
    PtyModem modem;
    KlStateControlerSerial controller;
};

// Each record is the plain line enciphered from the log key's start, then a plain line end;
// the records' lengths are known to the test, which wrote them one after another.
QByteArray decipher(const QByteArray& record) { return RC4(ConfiguratorSettings::LogKey()).crypt(record); }

TEST_F(LineLogTest, ASessionLeavesEachReplyInItsRecordAndNoSecret) {
    struct Step {
        const char* command;
        std::string answer;
        const char* logged;  // what the record holds after its time stamp
    };
    const Step steps[] = {
        // A PUK entry whose echo comes late, with the next command's reply.
        {"AT+CPIN?", "\r\n+CPIN: READY\r\nAT+CPIN=\"87654321\",\"4711\"\r\r\nOK\r\n",
         "AT+CPIN?\r\r\n+CPIN: READY\r\nAT+CPIN=\"****\",\"****\"\r\r\nOK\r\n"},
        {"AT+CLCK=\"SC\",0,\"4711\"", "\r\nOK\r\n", "AT+CLCK=\"SC\",0,\"****\"\r\r\nOK\r\n"},
        {"AT+CPWD=\"SC\",\"4711\",\"8642\"", "\r\nOK\r\n", "AT+CPWD=\"SC\",\"****\",\"****\"\r\r\nOK\r\n"},
        {"AT+CGAUTH=1,1,\"web\",\"s3cret\";+CPIN?", "\r\n+CPIN: READY\r\n\r\nOK\r\n",
         "AT+CGAUTH=1,1,\"web\",\"****\";+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n"},
    };
    KlStateControlerSerial::Steps run;
    for (const Step& s : steps)
        run.push_back(std::make_shared<KlStateATcommand>(port(), 5, QString::fromLatin1(s.command)));
    controller.initKlStateControlerSerial(run, 60);
    controller.start();
    qsizetype from = 0;
    for (const Step& s : steps) {
        // The card echoes each command and answers; its final result sends the next one.
        EXPECT_EQ(modem.take(), std::string(s.command) + "\r");
        clock.Advance(1500);
        modem.answer(std::string(s.command) + "\r" + s.answer);
        modem.deliver();
        const QByteArray file = logFile();
        ASSERT_GT(file.size(), from) << s.command;
        // One record per read of the port: the echo and answer came in one piece here.
        const QByteArray record = file.mid(from, file.size() - from - 1);
        EXPECT_EQ(file.back(), '\n');
        const QByteArray plain = decipher(record);
        const qsizetype colon = plain.indexOf(": ");
        ASSERT_GT(colon, 0) << plain.toStdString();
        EXPECT_EQ(plain.mid(colon + 2), QByteArray(s.logged)) << s.command;
        from = file.size();
    }
    EXPECT_FALSE(controller.running());
    for (const char* secret : {"87654321", "4711", "8642", "s3cret"}) {
        for (qsizetype at = 0; at < from; ++at) EXPECT_FALSE(decipher(logFile().mid(at)).startsWith(secret)) << secret;
    }
    EXPECT_EQ(QFile::permissions(specific.filePath(QStringLiteral("TSLS-Roaming.log"))),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(LineLogTest, EveryRecordStartsTheKeystreamAfreshAndCarriesTheTenthsOfASecondSinceStart) {
    klLoger log;  // no name: the default file
    clock.Advance(2500);
    log.writeToLog(QStringLiteral("+CSQ: 18,99"));
    clock.Advance(100);
    log.writeToLog(QStringLiteral("+CSQ: 18,99"));
    const QByteArray file = [&] {
        rb::CommitQueue::Finish();
        QFile f(specific.filePath(QStringLiteral("Tessaline.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_EQ(log.mLogfielename, QStringLiteral("Tessaline.log"));
    const QByteArray first = "25: +CSQ: 18,99", second = "26: +CSQ: 18,99";
    ASSERT_EQ(file.size(), first.size() + 1 + second.size() + 1);
    const QByteArray a = file.left(first.size()), b = file.mid(first.size() + 1, second.size());
    EXPECT_EQ(decipher(a), first);
    EXPECT_EQ(decipher(b), second);
    // The same keystream under both: they differ only where the time stamps differ.
    for (qsizetype i = 0; i < a.size(); ++i) EXPECT_EQ(a[i] == b[i], first[i] == second[i]) << i;
    EXPECT_EQ(file[first.size()], '\n');
}

}  // namespace
