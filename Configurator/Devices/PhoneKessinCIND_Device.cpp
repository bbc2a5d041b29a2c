#include "PhoneKessinCIND_Device.h"

#include "Text.h"
#include "itu_t_v250.h"

#include <QRegularExpression>

namespace {

// The text after the last "+CIND:" whose first character is (or is not) "(": the list of
// names answers "+CIND=?", the list of values "+CIND?"; up to the end of its line.
QString indicatorLine(const QString& reply, bool names) {
    static const QRegularExpression line(QStringLiteral("\\+?CIND:\\s*([^\\r\\n]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString found;
    for (auto it = line.globalMatch(reply); it.hasNext();) {
        const QString text = it.next().captured(1).trimmed();
        if (text.startsWith(QLatin1Char('(')) == names) found = text;
    }
    return found;
}

}  // namespace

PhoneKessinCIND_Device::PhoneKessinCIND_Device(const klPhone& source) : klPhone(source) {
    mRoaming = false;
    mModemPrettyName.clear();
}

QString PhoneKessinCIND_Device::getSignalATCommand() const { return QStringLiteral("CIND?"); }

QString PhoneKessinCIND_Device::nextSignalQuery() {
    if (mIndicatorNamesAsked) return getSignalATCommand();
    mIndicatorNamesAsked = true;
    return itu_t_v250().addCmd(QStringLiteral("CIND=?"), QStringLiteral("+") + getSignalATCommand());
}

void PhoneKessinCIND_Device::readIndicatorNames(const QString& reply) {
    // Each entry is ("name",(range)); the names stand in the order of the values.
    static const QRegularExpression name(QStringLiteral("\\(\\s*\"([^\"]*)\""));
    int place = 0;
    for (auto it = name.globalMatch(indicatorLine(reply, true)); it.hasNext();) {
        ++place;
        if (it.next().captured(1).trimmed().compare(QLatin1String("signal"), Qt::CaseInsensitive) == 0) {
            mSignalPlace = place;
            return;
        }
    }
}

QString PhoneKessinCIND_Device::getSignalstrength(const QString& reply) const {
    const QStringList values = indicatorLine(reply, false).split(QLatin1Char(','));
    const int place = mSignalPlace > 0 ? mSignalPlace : defaultSignalPlace();
    bool ok = false;
    const int value = values.value(place - 1).trimmed().toInt(&ok);
    return QString::number(ok ? value * 6 : 0);
}

int PhoneKessinCIND_Device::defaultSignalPlace() const { return 5; }

std::optional<QString> PhoneKessinCIND_Device::ownSignalReading(const QString& reply) {
    if (rb::InStr(reply, getSignalATCommand()) == 0) return std::nullopt;
    readIndicatorNames(reply);
    return getSignalstrength(reply);
}
