#include "klPhone.h"

#include "GlobalsAndUtils.h"
#include "Text.h"

#include <QRegularExpression>

namespace {

bool isControl(QChar c) { return c.unicode() < 32; }

// Positions before the start of the reply count as control characters.
bool isControlAt(const QString& s, qsizetype i) { return i < 0 || isControl(s.at(i)); }

bool isControlOrQuote(QChar c) { return isControl(c) || c == QLatin1Char('"'); }

// The first "OK" that is followed by a control character or ends the reply; -1 without one.
qsizetype finalResultCode(const QString& reply) {
    qsizetype from = 0;
    while (true) {
        const qsizetype p = reply.indexOf(QLatin1String("OK"), from, Qt::CaseInsensitive);
        if (p < 0 || p + 2 >= reply.size() || isControl(reply.at(p + 2))) return p;
        from = p + 2;
    }
}

// The run of characters that are neither control characters nor double quotes ending at
// `end` (inclusive); `start` gets the index of its first character.
QString runEndingAt(const QString& s, qsizetype end, qsizetype& start) {
    start = end + 1;
    while (start > 0 && !isControlOrQuote(s.at(start - 1))) --start;
    return s.mid(start, end + 1 - start);
}

// The revision text that ends at `end`, read backwards until three control characters
// stand together; each control character it passes becomes one blank.
QString revisionEndingAt(const QString& s, qsizetype end) {
    qsizetype i = end;
    while (i >= 0 && !(isControlAt(s, i) && isControlAt(s, i - 1) && isControlAt(s, i - 2))) --i;
    QString text = s.mid(i + 1, end - i);
    for (QChar& c : text) {
        if (isControl(c)) c = QLatin1Char(' ');
    }
    return text;
}

// The first double blank becomes one blank; the end is trimmed, the front only when there
// is no double blank.
QString tidyRevision(const QString& text) {
    const qsizetype pair = text.indexOf(QLatin1String("  "));
    if (pair < 0) return rb::Trim(text);
    return text.left(pair + 1) + rb::Trim(text.mid(pair));
}

}  // namespace

klPhone::klPhone() : sklDev(std::make_shared<SKLDev>()) {
    sklDev->DeviceId = sklDev->Value(QStringLiteral("DEVICE_GENERIC_CELL_PHONE"));
}

bool klPhone::extraktAndSetImsiNr(const QString& reply) {
    static const QRegularExpression imsi(QStringLiteral("[0-9]{15}"));
    const auto m = imsi.match(reply);
    if (!m.hasMatch()) return false;
    mStrCimiValue = m.captured();
    return true;
}

bool klPhone::extraktAndSetImeiNr(const QString& reply) {
    // At one place the plain form is tried before the grouped one.
    static const QRegularExpression imei(QStringLiteral("[0-9]{15}|[0-9]{6} [0-9]{2} [0-9]{6} [0-9]"));
    const auto m = imei.match(reply);
    if (!m.hasMatch()) return false;
    mStrImeiValue = m.captured().remove(QLatin1Char(' '));
    return true;
}

QString klPhone::getATplusCFUNCommand() const { return QStringLiteral("AT+CFUN=1"); }

QString klPhone::extractOps(const QString& text) const {
    static const QRegularExpression ops(QStringLiteral("[0-9]{5}"));
    return ops.match(text).captured();
}

QString klPhone::getATI3plusCGSNCommand() const { return QStringLiteral("ATI3+CGSN"); }

QString klPhone::getSignalATCommand() const { return QStringLiteral("CSQ"); }

bool klPhone::selectsOperatorWithFallback() const { return false; }
QString klPhone::ownBearerCommand(int32_t) const { return {}; }
QString klPhone::nextSignalQuery() { return getSignalATCommand(); }
std::optional<QString> klPhone::ownSignalReading(const QString&) { return std::nullopt; }
bool klPhone::skipsFirstSignalMeasurement() const { return false; }

klPhone::IdentifiedModel klPhone::identifiedModel() const { return {}; }

QString klPhone::getGMR_GMI_GMM() const {
    using namespace GlobalsAndUtils;
    return QStringLiteral("AT") + GMR + SK + GMI + SK + GMM + AT_CR;
}

void klPhone::extractGMR_GMI_GMM(const QString& reply) {
    // The device answers revision, manufacturer and model before its final "OK"; the
    // walk goes backwards from there and never before the first character.
    const qsizetype ok = finalResultCode(reply);
    if (ok < 0) return;

    qsizetype i = ok - 1;
    while (i >= 0 && isControlOrQuote(reply.at(i))) --i;
    qsizetype modelStart = 0;
    GlobalsAndUtils::MODEL = runEndingAt(reply, i, modelStart);

    // Passes the rest of the model's line (a repeated query name, an opening quote).
    i = modelStart - 1;
    while (i >= 0 && !isControl(reply.at(i))) --i;
    while (i >= 0 && isControlOrQuote(reply.at(i))) --i;
    qsizetype brandStart = 0;
    GlobalsAndUtils::BRAND = rb::Trim(runEndingAt(reply, i, brandStart));

    if (GlobalsAndUtils::BRAND.contains(QLatin1String("ALCATEL"), Qt::CaseInsensitive)) return;

    i = brandStart - 1;
    while (i >= 0 && isControl(reply.at(i))) --i;
    GlobalsAndUtils::FIRMWARE = tidyRevision(revisionEndingAt(reply, i));

    if (GlobalsAndUtils::FIRMWARE.contains(QLatin1String("+CGMR: "), Qt::CaseInsensitive)) {
        GlobalsAndUtils::FIRMWARE = GlobalsAndUtils::BRAND;
        GlobalsAndUtils::BRAND.clear();
    }
}
