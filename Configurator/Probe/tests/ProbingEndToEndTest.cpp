// The configurator program started on a copy of its bundle, with its home and XDG folders
// in a temporary folder, probing the modem simulator's line: offscreen, and on an X server
// where the user closes the window or quits while the device is identified.
#include "../../tests/ConfiguratorProgram.h"
#include "CloseBox.h"
#include "ModemSimulator.h"
#include "NamedCases.h"
#include "Personality.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>

namespace {

using namedcases::PrintTo;

using namespace std::chrono_literals;
using Commands = std::vector<std::string>;

using configuratortest::ConfiguratorProgram;
const auto resourceText = ConfiguratorProgram::resourceText;

const Commands kHuaweiToThePin = {"AT+CFUN=1", "ATI3+CGSN", "AT+CGMR;+CGMI;+CGMM", "AT", "AT+CPIN?"};

class ProbingEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(program.prepare()); }

    void startModem(const char* personality) {
        sim = std::make_unique<modemsim::ModemSimulator>(
            modemsim::Personality::Load(modemsim::Personality::Find(personality)));
        sim->Start();
    }
    QString port() const { return QString::fromStdString(sim->SlavePath()) + QStringLiteral("=HUAWEIMobile-Modem"); }
    static QProcessEnvironment speed(const char* scale) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("SKL_DELAY_SCALE"), QString::fromLatin1(scale));
        return env;
    }
    // Runs the program to its end against a simulator of that personality.
    int run(const char* personality, const char* scale) {
        startModem(personality);
        const int code = program.run(port(), speed(scale));
        output = program.output();
        return code;
    }
    // Waits until the modem has received its first n commands and says whether the last
    // of them is the one given.
    bool receivedAsCommand(size_t n, const std::string& command) const {
        if (!sim->WaitForReceived(n, 60s)) return false;
        const Commands all = sim->Received();
        return all.size() >= n && all[n - 1] == command;
    }
    QStringList logLines() const { return program.logLines(); }
    bool received(const std::string& command) const {
        const auto all = sim->Received();
        return std::find(all.begin(), all.end(), command) != all.end();
    }
    std::string trace() const {
        std::string sent;
        for (const std::string& command : sim->Received()) sent += command + "; ";
        return "sent: " + sent + '\n' + (logLines().join('\n') + '\n').toStdString() + output.toStdString();
    }

    configuratortest::ConfiguratorProgram program;
    std::unique_ptr<modemsim::ModemSimulator> sim;
    QByteArray output;
};

TEST_F(ProbingEndToEndTest, KnownDeviceIsIdentifiedAtRealSpeedWithEachCommandOnce) {
    // The card reports its signal once after power-up, in the middle of the first wait.
    ASSERT_EQ(run("huawei", "1"), 0) << output.toStdString();
    EXPECT_EQ(sim->Received(), kHuaweiToThePin) << trace();
    const QStringList lines = logLines();
    // The catalogue's name of the card stands in the status line when the SIM PIN is asked for.
    const auto pinPrompt = lines.indexOf(QStringLiteral("window: Eingabe"));
    ASSERT_GE(pinPrompt, 1) << trace();
    EXPECT_EQ(lines.at(pinPrompt - 1), QStringLiteral("status: HUAWEI E220 HSDPA USB MODEM")) << trace();
    EXPECT_FALSE(lines.contains(QStringLiteral("message: ") + resourceText(402))) << trace();
}

TEST_F(ProbingEndToEndTest, UnknownMakerIsReportedOnceAndTheProgramEnds) {
    // At real speed: each command once holds only while the card answers within the command's
    // time-out, and a tenth of it is less than a busy machine may take.
    ASSERT_EQ(run("generic", "1"), 0) << output.toStdString();
    EXPECT_EQ(sim->Received(), (Commands{"AT+CFUN=1", "ATI3+CGSN", "AT+CGMR;+CGMI;+CGMM"})) << trace();
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 2) << trace();
    EXPECT_EQ(lines.count(QStringLiteral("message: ") + resourceText(35)), 1) << trace();
    EXPECT_EQ(lines.last(), QStringLiteral("message: ") + resourceText(35)) << trace();
    EXPECT_FALSE(lines.contains(QStringLiteral("window: Eingabe")));
    EXPECT_TRUE(lines.contains(QStringLiteral("status: ") + resourceText(33))) << trace();
}

// The modem goes away right after it received its n-th command.
struct Vanishing {
    const char* name;
    size_t after;
};

class VanishingModemTest : public ProbingEndToEndTest, public ::testing::WithParamInterface<Vanishing> {};

TEST_P(VanishingModemTest, EndsTheProgramAtOnceWithTheNoAnswerMessage) {
    startModem("huawei");
    program.start(port(), speed("1"));
    const size_t n = GetParam().after;
    ASSERT_TRUE(receivedAsCommand(n, kHuaweiToThePin[n - 1])) << trace();
    sim->Stop();
    QElapsedTimer gone;
    gone.start();
    // What was under way ends within its read wait with the message; no reply time-out is waited
    // for. The process follows (a sanitised build checks for leaks on its way out).
    const QString message = QStringLiteral("message: ") + resourceText(11);
    while (!logLines().contains(message) && gone.elapsed() < 30000) QThread::msleep(20);
    EXPECT_LT(gone.elapsed(), 5000) << trace();
    ASSERT_EQ(program.finish(60000), 0) << trace();
    EXPECT_LT(gone.elapsed(), 10000) << trace();
    output = program.output();
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty()) << trace();
    EXPECT_EQ(lines.last(), QStringLiteral("message: ") + resourceText(11)) << trace();
    EXPECT_EQ(lines.count(QStringLiteral("message: ") + resourceText(11)), 1) << trace();
}

INSTANTIATE_TEST_SUITE_P(Steps, VanishingModemTest,
                         ::testing::Values(Vanishing{"AfterTheIdentityQuery", 2}, Vanishing{"AfterThePinQuery", 5}),
                         namedcases::byName);

// On an X server (the test is run under xvfb-run): the user ends the program while the
// device is identified.
class ProbingOnADisplay : public ProbingEndToEndTest {
  protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X server";
        ProbingEndToEndTest::SetUp();
    }
    // The program runs on the display at real speed; the identity query is out when this returns.
    void startIdentifying() {
        startModem("huawei");
        QProcessEnvironment env = speed("1");
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.start(port(), env);
        ASSERT_TRUE(receivedAsCommand(2, "ATI3+CGSN")) << trace();
    }
    static QString xdotoolOutput(const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(10000);
        return QString::fromLatin1(tool.readAllStandardOutput());
    }
    // The program's visible windows (a menu that is open is one), as xdotool finds them.
    QStringList windows() const {
        return xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                              QString::number(program.pid())})
            .split('\n', Qt::SkipEmptyParts);
    }
    QString window() const { return windows().value(0); }
    // A window's place and size on the screen: x, y, width, height.
    static QList<int> geometry(const QString& window) {
        QList<int> values;
        const QStringList lines =
            xdotoolOutput({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                .split('\n', Qt::SkipEmptyParts);
        for (const char* key : {"X=", "Y=", "WIDTH=", "HEIGHT="})
            for (const QString& line : lines)
                if (line.startsWith(QLatin1String(key))) values << line.mid(int(qstrlen(key))).toInt();
        return values;
    }
    static bool xdotool(const QStringList& arguments) {
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    }
    static QString number(int value) { return QString::number(value); }
    // The program's windows go within 2 s of the request, then the process ends (how soon is the
    // sanitised build's leak check on its way out, slow on a busy machine) and sends nothing more.
    void endsAtOnce(const QElapsedTimer& asked, size_t commandsBefore) {
        while (!windows().isEmpty() && asked.elapsed() < 10000) QThread::msleep(20);
        EXPECT_LT(asked.elapsed(), 2000) << trace();
        EXPECT_EQ(program.finish(60000), 0) << trace();
        output = program.output();
        EXPECT_LE(sim->Received().size(), commandsBefore + 1) << trace();
        EXPECT_FALSE(received("AT+CPIN?")) << trace();
    }
};

TEST_F(ProbingOnADisplay, CloseBoxDuringIdentificationEndsTheProgramWithinTwoSeconds) {
    startIdentifying();
    const QString id = window();
    ASSERT_FALSE(id.isEmpty()) << trace();
    const size_t before = sim->Received().size();
    QElapsedTimer asked;
    asked.start();
    ASSERT_TRUE(probetest::clickCloseBox(id.toULong()));
    endsAtOnce(asked, before);
}

TEST_F(ProbingOnADisplay, QuitShortcutDuringIdentificationEndsTheProgramWithinTwoSeconds) {
    startIdentifying();
    const QString id = window();
    ASSERT_FALSE(id.isEmpty()) << trace();
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}));
    const size_t before = sim->Received().size();
    QElapsedTimer asked;
    asked.start();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    endsAtOnce(asked, before);
}

TEST_F(ProbingOnADisplay, ClickMadeBeforeTheMenuShowedChoosesNothingAndItsQuitItemEnds) {
    startIdentifying();
    const QString main = window();
    const QList<int> at = geometry(main);
    ASSERT_EQ(at.size(), 4) << trace();
    // The application menu's title, and at once a click where its items will be: the menu
    // opens when the engine's wait lets it, and the second click, made on no menu, is dropped.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(at[0] + 20), number(at[1] + 10), QStringLiteral("click"),
                         QStringLiteral("1"), QStringLiteral("mousemove"), number(at[0] + 40), number(at[1] + 50),
                         QStringLiteral("click"), QStringLiteral("1")}));
    QString menu;
    QElapsedTimer open;
    open.start();
    while (menu.isEmpty() && open.elapsed() < 5000)
        for (const QString& w : windows())
            if (w != main) menu = w;
    ASSERT_FALSE(menu.isEmpty()) << trace();
    // Its last item is Quit.
    const QList<int> items = geometry(menu);
    ASSERT_EQ(items.size(), 4) << trace();
    const size_t before = sim->Received().size();
    QElapsedTimer asked;
    asked.start();
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), number(items[0] + 30), number(items[1] + items[3] - 10),
                         QStringLiteral("click"), QStringLiteral("1")}));
    endsAtOnce(asked, before);
}

}  // namespace
