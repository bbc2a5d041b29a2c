/*
 * Sends one command to a serial port and waits for its reply, with the wording and parsing left to
 * functions loaded from bundles. Run resolves the command to its pair of functions, lets the
 * out-function build the text, writes it, and feeds the growing reply to the in-function from a
 * local event loop. The loop ends on a final status, a lost port or a timeout, and the Exchange
 * records which.
 */
#include "TranslatorHost.h"

#include "SerialClock/Serial.h"
#include "SerialClock/Timer.h"

#include <QEventLoop>
#include <QtDebug>

namespace attranslators {

std::string TranslatorHost::DefaultFolder() {
    const char* folder = std::getenv("SKL_AT_TRANSLATORS");
    // A variable that is set but empty counts as unset.
    return folder && *folder ? folder : SKL_AT_TRANSLATORS_DEFAULT;
}

const std::vector<std::string>& TranslatorHost::CommonBundles() {
    static const std::vector<std::string> bundles{"at_etsi", "at_itu", "at_vt"};
    return bundles;
}

TranslatorHost::TranslatorHost(std::string folder) : mFolder(std::move(folder)) {}

const TranslatorBundle* TranslatorHost::Bundle(const std::string& name) {
    const auto found = mBundles.find(name);
    if (found != mBundles.end()) return found->second.get();
    std::string error;
    auto bundle = TranslatorBundle::Load(mFolder, name, error);
    if (!bundle) {
        qWarning("AT translator bundle %s not loaded: %s", name.c_str(), error.c_str());
        mLoadErrors[name] = error;
    }
    // A failed load is stored as a null entry, so it is neither tried nor logged again on later
    // calls. The map keeps ownership of the bundle; callers only borrow the pointer.
    return mBundles.emplace(name, std::move(bundle)).first->second.get();
}

std::optional<TranslatorHost::Command> TranslatorHost::Resolve(const std::string& family, const std::string& command) {
    std::vector<std::string> order;
    // The family comes first, so its version of a command is taken before one in the common
    // bundles.
    if (!family.empty()) order.push_back(family);
    order.insert(order.end(), CommonBundles().begin(), CommonBundles().end());
    for (const std::string& name : order) {
        const TranslatorBundle* bundle = Bundle(name);
        if (!bundle) continue;
        const VTATOutFunction out = bundle->Out(command);
        const VTATInFunction in = bundle->In(command);
        if (out && in) return Command{out, in, bundle};
    }
    return std::nullopt;
}

Exchange TranslatorHost::Run(serialclock::Serial& port, const std::string& family, const std::string& command,
                             const VTATMessage& request) {
    Exchange result;
    const auto functions = Resolve(family, command);
    if (!functions) {
        result.error = "no translator bundle has the command " + command;
        return result;
    }
    // The text was allocated with malloc, strdup or calloc inside the bundle, hence free as the
    // deleter.
    std::unique_ptr<char, decltype(&std::free)> text(functions->out(&request, &result.status), &std::free);
    if (!text) {
        result.error = "the translator built no text for " + command;
        return result;
    }
    if (!port.IsOpen()) {
        result.error = "the port is not open";
        result.lost = true;
        return result;
    }
    // The out-function left its own status here; zero keeps it from passing for a judgement of the
    // reply if nothing arrives.
    result.status = 0;
    // Drops bytes still waiting from earlier traffic, so they are not read as part of this reply.
    port.ReadAll();
    result.sent = text.get();
    port.Write(QByteArray(text.get()));

    QEventLoop loop;
    std::string collected;
    // A reply may come in pieces, so the in-function sees all the text so far at each arrival, not
    // just the new part. With loop as the context object, the connection ends before the captured
    // locals could be used after this call.
    QObject::connect(&port, &serialclock::Serial::DataAvailable, &loop, [&] {
        collected += port.ReadAll().toStdString();
        // The bundle reads a copy: what it does with the text cannot reach what was collected.
        const std::string copy = collected;
        ReplyRecord reply(functions->in(copy.c_str(), &result.status));
        result.statuses.push_back(result.status);
        if (result.status == VTATStatusComplete || result.status == VTATStatusError) {
            result.reply = std::move(reply);
            loop.quit();
        }
    });
    QObject::connect(&port, &serialclock::Serial::Lost, &loop, [&] {
        result.lost = true;
        loop.quit();
    });
    serialclock::Timer timeout;
    timeout.SetPeriod(mTimeoutMs);
    timeout.SetAction([&] {
        result.timedOut = true;
        loop.quit();
    });
    timeout.SetMode(serialclock::Timer::ModeSingle);
    // Blocks the caller while port and timer events are still handled; user input is held back, so
    // it cannot start another exchange in the middle of this one.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (result.timedOut) qWarning("AT command %s: no complete reply within %lld ms", command.c_str(), mTimeoutMs);
    if (result.lost) qWarning("AT command %s: the line went away", command.c_str());
    return result;
}

}  // namespace attranslators
