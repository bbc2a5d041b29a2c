#pragma once
// A device of the modem simulator behind the configurator's real serial port, with the
// program on the virtual clock. The simulator answers in real time on a thread of its own;
// the test joins the two lines and hands the configurator a command's answer only once the
// card has written all of it, so program time never runs past an answer that is on its way.
#include "DialupNetwork.h"
#include "Fenster6.h"
#include "ModemLinkFixture.h"
#include "ModemSimulator.h"
#include "Personality.h"
#include "ProbeModem.h"
#include "PtyModem.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <algorithm>

namespace profiletest {

// The line between the configurator's port and the card.
class CardLine {
  public:
    explicit CardLine(modemsim::Personality personality) : mCard(std::move(personality)) {
        mCard.Start();
        mCardFd = ::open(mCard.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios raw{};
        if (mCardFd >= 0 && ::tcgetattr(mCardFd, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(mCardFd, TCSANOW, &raw);
        }
    }
    ~CardLine() {
        mCard.Stop();
        if (mCardFd >= 0) ::close(mCardFd);
    }
    CardLine(const CardLine&) = delete;
    CardLine& operator=(const CardLine&) = delete;

    bool ready() const { return mCardFd >= 0; }
    rb::SerialPortDescriptor descriptor(const QString& name) const { return mPort.descriptor(name); }
    modemsim::ModemSimulator& card() { return mCard; }

    // Hands what the configurator wrote to the card and, once the card has answered every
    // line of it, the answers to the configurator's port. False when nothing moved.
    bool exchange() {
        const std::string sent = mPort.take();
        if (!sent.empty()) {
            writeAll(sent);
            mLines += static_cast<size_t>(std::count(sent.begin(), sent.end(), '\r'));
            if (!mCard.WaitForAnswered(mLines, std::chrono::seconds(10))) ADD_FAILURE() << "the card did not answer";
        }
        const std::string answer = readAll();
        if (!answer.empty()) {
            mPort.answer(answer);
            // Nothing reads the port until the event loop runs: the answer is whole there.
            const QDeadlineTimer deadline(5000);
            while (mPort.unread() < static_cast<int>(answer.size()) && !deadline.hasExpired()) ::usleep(200);
        }
        return !sent.empty() || !answer.empty();
    }
    // Bytes on the configurator's port that it has not read yet.
    int unread() const { return mPort.unread(); }

  private:
    std::string readAll() {
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = ::read(mCardFd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        return out;
    }
    void writeAll(const std::string& bytes) {
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(mCardFd, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else
                ::usleep(200);
        }
    }

    modemlinktest::PtyModem mPort;
    modemsim::ModemSimulator mCard;
    int mCardFd = -1;
    size_t mLines = 0;
};

// A shipped personality without its periodic reports, which would land at random points
// of program time.
inline modemsim::Personality shipped(const char* name) {
    modemsim::Personality p = modemsim::Personality::Load(modemsim::Personality::Find(name));
    p.unsolicited.clear();
    return p;
}

// The configurator at its start-up, with the real main window and probing's group.
class SimulatedCardFixture : public modemlinktest::Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        ProbeModem::registerGroup();
        ProbeModem::reset();
        DialupNetwork::reset();
        Fenster6::provideAccessor();
        ASSERT_TRUE(specific.isValid());
        GlobalsAndUtils::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific.path(), true);
        GlobalsAndUtils::FirstRun = 1;
    }
    void TearDown() override {
        line.reset();
        DialupNetwork::reset();
        ProbeModem::reset();
        Fixture::TearDown();
    }

    // Probing starts on the card, which stands for the named port.
    void plugIn(modemsim::Personality personality, const QString& portName = QStringLiteral("HUAWEIMobile-Modem")) {
        line = std::make_unique<CardLine>(std::move(personality));
        ASSERT_TRUE(line->ready());
        rb::SerialPortList::Inject({line->descriptor(portName)});
        ASSERT_TRUE(ProbeModem::Check_ModemPorts());
    }
    // Answers the PIN window with the PIN.
    void typePin(const QString& pin) {
        responder.OnModal([pin](rb::Window& w) {
            auto& dialog = static_cast<Eingabe&>(w);
            dialog.EditField1->Type(pin);
            dialog.ButtonOK->Push();
        });
    }

    // Runs the program until done() holds: the card answers whatever the program sends,
    // and when nothing is on its way program time moves on to the next timer. Each
    // command line the card receives is noted with the program time it was sent at.
    bool run(const std::function<bool()>& done, qint64 limitMs = 600000) {
        for (int pass = 0; pass < 100000; ++pass) {
            if (done()) return true;
            const size_t before = line->card().Received().size();
            const bool moved = line->exchange();
            const std::vector<std::string> received = line->card().Received();
            for (size_t i = before; i < received.size(); ++i) {
                sent.push_back({received[i], clock.Now()});
                if (onReceived) onReceived(received[i]);
            }
            if (moved || line->unread() > 0) {
                for (int turn = 0; turn < 3 || (line->unread() > 0 && turn < 1000); ++turn)
                    QCoreApplication::processEvents();
                continue;
            }
            QCoreApplication::processEvents();
            if (done()) return true;
            const qint64 next = clock.NextDueIn();
            if (next < 0 || clock.Now() + next > limitMs) return done();
            clock.Advance(next);
        }
        return done();
    }
    bool received(const std::string& command) const {
        return std::any_of(sent.begin(), sent.end(), [&](const auto& s) { return s.first == command; });
    }
    // The program times at which the command went out.
    std::vector<qint64> timesOf(const std::string& command) const {
        std::vector<qint64> out;
        for (const auto& [line, at] : sent)
            if (line == command) out.push_back(at);
        return out;
    }

    QTemporaryDir specific;
    rb::VirtualClock clock;
    std::unique_ptr<CardLine> line;
    std::vector<std::pair<std::string, qint64>> sent;
    // Called for each command line as the card receives it, before its answer reaches the
    // program.
    std::function<void(const std::string&)> onReceived;
};

}  // namespace profiletest
