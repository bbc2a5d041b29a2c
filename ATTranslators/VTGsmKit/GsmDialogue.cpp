/*
 * Opens a device's port for the life of the object and exchanges one AT command at a time over it.
 * The command methods fill a request record where needed, pass it to run(), and read typed replies
 * through replyData(). Two kinds of failure stay apart: run() throws GsmFailure when the device is
 * lost, an error is reported or no reply comes, while a modem's refusal comes back as an
 * incomplete exchange, which most callers turn into false, 0, empty or none.
 */
#include "GsmDialogue.h"

#include "UnsolicitedCodes.h"

#include "SerialClock/SerialPortResolver.h"

#include <QRegularExpression>
#include <QtDebug>

#include <cstring>

namespace gsmkit {

// Expands to two arguments, the id and its spelling as text, so the name handed on cannot differ
// from the id.
#define COMMAND(id) id, #id

GsmDialogue::GsmDialogue(const QString& deviceName, qint64 replyTimeoutMs)
    : deviceName_(deviceName), watchUnsolicited_(unsolicitedWatched(deviceName)) {
    host_.SetTimeoutMs(replyTimeoutMs);
    const auto port = serialclock::SerialPortResolver::Resolve(deviceName);
    // Throwing from the constructor means that a GsmDialogue that exists has an open port.
    if (!port) throw GsmFailure(VTGsmQuitRequest, "the device " + deviceName.toStdString() + " is not present");
    port_.SetSerialPort(*port);
    port_.SetSpeed(115200);
    if (port_.Open()) return;
    switch (port_.Error()) {
    case serialclock::SerialError::Busy: throw GsmFailure(VTGsmDeviceBusy, "the device is busy");
    case serialclock::SerialError::Missing:
    case serialclock::SerialError::Gone: throw GsmFailure(VTGsmQuitRequest, "the device is gone");
    default: throw GsmFailure(VTGsmUndefinedError, "the device cannot be opened");
    }
}

attranslators::Exchange GsmDialogue::run(VTATCommandId id, const char* name, const void* data, int size,
                                         const std::string& family) {
    // Comes before the request, so that waiting unsolicited text is read apart from this command's
    // reply.
    noteUnsolicited();
    VTATMessage request{VTATMessageKindRequest, id, size, const_cast<void*>(data)};
    attranslators::Exchange exchange = host_.Run(port_, family, name, request);
    // Loss is tested first, so it is reported as VTGsmQuitRequest even if an error text or a
    // timeout came with it.
    if (exchange.lost) throw GsmFailure(VTGsmQuitRequest, "the device went away");
    if (!exchange.error.empty()) throw GsmFailure(VTGsmUndefinedError, exchange.error);
    if (exchange.timedOut) throw GsmFailure(VTGsmUndefinedError, std::string("no reply to ") + name);
    return exchange;
}

void GsmDialogue::noteUnsolicited() {
    if (!watchUnsolicited_) return;
    for (const QString& code : unsolicitedCodes(port_.ReadAll()))
        qInfo("VTGsmKit: %s unsolicited %s", qUtf8Printable(deviceName_), qUtf8Printable(code));
}

// Gives the reply's data as a Record, or null when the command failed or the data is absent or
// shorter than the Record. The pointer leads into the reply, so callers keep the exchange in a
// local while they read.
template <class Record>
static const Record* replyData(const attranslators::Exchange& exchange) {
    if (!exchange.Complete() || !exchange.reply || !exchange.reply->data ||
        exchange.reply->dataSize < static_cast<int32_t>(sizeof(Record)))
        return nullptr;
    return static_cast<const Record*>(exchange.reply->data);
}

bool GsmDialogue::raw(const QString& command) {
    const QByteArray text = command.toUtf8();
    return run(COMMAND(VT_PLAIN_RAW), text.constData(), int(text.size()) + 1).Complete();
}

int GsmDialogue::pinState() {
    const attranslators::Exchange exchange = run(COMMAND(ETSI_PIN_REQUEST));
    const auto* state = replyData<VTATPinState>(exchange);
    return state ? state->state : 0;
}

bool GsmDialogue::enterPin(const QString& pin) {
    VTATSetPin request{};
    const QByteArray digits = pin.toLatin1();
    // At most size - 1 bytes go into the zeroed record, so the digits stay NUL-terminated.
    std::memcpy(request.pin, digits.constData(), std::min<size_t>(size_t(digits.size()), sizeof request.pin - 1));
    const bool taken = run(COMMAND(ETSI_SET_PIN), &request, sizeof request).Complete();
    std::memset(&request, 0, sizeof request);
    return taken;
}

void GsmDialogue::radioOn() {
    VTATSetPhoneFunction request{1, 0, 0};
    if (!run(COMMAND(ETSI_SET_PHONE_FUNCTION), &request, sizeof request).Complete())
        qInfo("VTGsmKit: the modem refuses +CFUN; its radio is taken as on");
}

void GsmDialogue::radioOff() {
    VTATSetPhoneFunction request{0, 0, 0};
    // The result is dropped: a refusal passes silently, but a lost device or a missing reply still
    // throws.
    run(COMMAND(ETSI_SET_PHONE_FUNCTION), &request, sizeof request);
}

int GsmDialogue::registration() {
    const attranslators::Exchange exchange = run(COMMAND(ETSI_GET_NETWORK_REG));
    const auto* reg = replyData<VTATNetworkReg>(exchange);
    // A failed query also gives 0, the value +CREG uses for not registered and not searching.
    return reg ? reg->stat : 0;
}

std::optional<CurrentOperator> GsmDialogue::currentOperator(int format) {
    VTATSetPlmnSelection request{};
    request.selection.mode = 3;
    request.selection.format = format;
    request.flags = 0x2;
    // Mode 3 only sets the format of the name, so a refusal is not tested and the query below
    // still runs.
    run(COMMAND(ETSI_SET_PLMN_SELECTION), &request, sizeof request);
    const attranslators::Exchange exchange = run(COMMAND(ETSI_GET_PLMN_SELECTION));
    const auto* selection = replyData<VTATPlmnSelection>(exchange);
    if (!selection || !selection->oper[0]) return std::nullopt;
    return CurrentOperator{QString::fromUtf8(selection->oper), selection->accessTechnology};
}

// The ETSI bundle scales the rssi by 100/32; the kit's percent is rssi x 100 / 31, so the
// line is read as it stands.
int GsmDialogue::signalPercent() {
    static const QRegularExpression csq(QStringLiteral("\\+CSQ:\\s*(\\d+)"));
    // The size 8 is the seven characters of the command and its NUL.
    const attranslators::Exchange exchange = run(COMMAND(VT_PLAIN_RAW), "AT+CSQ\r", 8);
    const auto* reply = replyData<VTATText>(exchange);
    const QRegularExpressionMatch match = csq.match(reply ? QString::fromLatin1(reply->text) : QString());
    // No match counts as 99, unknown, which the range test turns into 0; an rssi of 15 gives 1500
    // / 31 = 48.
    const int rssi = match.hasMatch() ? match.captured(1).toInt() : 99;
    return rssi >= 0 && rssi <= 31 ? rssi * 100 / 31 : 0;
}

QString GsmDialogue::text(VTATCommandId id, const char* name) {
    const attranslators::Exchange exchange = run(id, name);
    const auto* reply = replyData<VTATText>(exchange);
    return reply ? QString::fromUtf8(reply->text).trimmed() : QString();
}

QString GsmDialogue::imsi() {
    const attranslators::Exchange exchange = run(COMMAND(ETSI_REQ_INT_MOBILE_SUBSC_ID));
    const auto* reply = replyData<VTATImsi>(exchange);
    return reply ? QString::fromLatin1(reply->imsi).trimmed() : QString();
}

QString GsmDialogue::revision() { return text(COMMAND(ETSI_REQ_REVISION_ID)); }

QString GsmDialogue::serialNumber() { return text(COMMAND(ETSI_REQ_PRODUCT_SERIAL_NUM_ID)); }

std::optional<int> GsmDialogue::gpsMode() {
    const attranslators::Exchange exchange = run(COMMAND(KS_GET_E2GPSCTL), nullptr, 0, "at_ks");
    const auto* gps = replyData<VTATE2GpsCtl>(exchange);
    // The optional keeps a mode of 0 apart from no usable reply.
    return gps ? std::optional<int>(gps->mode) : std::nullopt;
}

bool GsmDialogue::setGpsMode(int mode, int fixInterval) {
    VTATE2GpsCtl request{mode, fixInterval, 0};
    return run(COMMAND(KS_SET_E2GPSCTL), &request, sizeof request, "at_ks").Complete();
}

}  // namespace gsmkit
