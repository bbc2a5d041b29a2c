#pragma once
// Runs AT commands through the translator bundles: resolves a command in the device family's
// bundle before the common ones, sends the o-function's text on an open serial port and
// feeds everything received since to the i-function until the reply is complete, fails or
// times out. Command and reply texts are never logged: some carry a PIN or a password.
#include "TranslatorBundle.h"

#include <QtGlobal>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace serialclock {
class Serial;
}

namespace attranslators {

// Frees a reply record and its data record, as the bundles' callers must.
struct ReplyDeleter {
    void operator()(VTATMessage* reply) const {
        if (!reply) return;
        std::free(reply->data);
        std::free(reply);
    }
};
using ReplyRecord = std::unique_ptr<VTATMessage, ReplyDeleter>;

// What one exchange came to.
struct Exchange {
    // The i-function's last status: 2 complete, 32 failed; anything else when the reply did
    // not end (time-out, line lost; 0 when nothing came), or the o-function's status when it
    // built no text.
    int32_t status = 0;
    // The i-function's status after each piece of the reply that arrived.
    std::vector<int32_t> statuses;
    ReplyRecord reply;
    std::string sent;
    bool timedOut = false;
    bool lost = false;
    // Why no command was sent, when none was.
    std::string error;

    bool Complete() const { return status == VTATStatusComplete; }
};

class TranslatorHost {
public:
    // The folder of the bundles: SKL_AT_TRANSLATORS when set, else the folder this build lays
    // them out in (an installed suite's build names /usr/lib/skerrylink/ATTranslators).
    static std::string DefaultFolder();
    // The bundles tried after the family's, in this order.
    static const std::vector<std::string>& CommonBundles();

    explicit TranslatorHost(std::string folder = DefaultFolder());

    struct Command {
        VTATOutFunction out;
        VTATInFunction in;
        const TranslatorBundle* bundle;
    };
    // The functions of `command` ("ETSI_SIGNAL_STRENGTH") from the bundle `family` ("at_huawei";
    // empty for none), else from the common bundles; none when no bundle has both.
    std::optional<Command> Resolve(const std::string& family, const std::string& command);
    // A loaded bundle, or none (the reason in LoadErrors()).
    const TranslatorBundle* Bundle(const std::string& name);
    const std::map<std::string, std::string>& LoadErrors() const { return mLoadErrors; }

    // How long a reply may take to complete.
    qint64 TimeoutMs() const { return mTimeoutMs; }
    void SetTimeoutMs(qint64 ms) { mTimeoutMs = ms; }

    // One command on `port`, which must be open: bytes that arrived before are dropped, the
    // command text is written, and the reply is read until it completes, fails or times out.
    Exchange Run(serialclock::Serial& port, const std::string& family, const std::string& command,
                 const VTATMessage& request);

private:
    std::string mFolder;
    std::map<std::string, std::unique_ptr<TranslatorBundle>> mBundles;
    std::map<std::string, std::string> mLoadErrors;
    qint64 mTimeoutMs = 30000;
};

}  // namespace attranslators
