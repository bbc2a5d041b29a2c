#include "PhoneKessinCIND_Device.h"

#include <QRegularExpression>

PhoneKessinCIND_Device::PhoneKessinCIND_Device(const klPhone& source) : klPhone(source) {
    mRoaming = false;
    mModemPrettyName.clear();
}

QString PhoneKessinCIND_Device::getSignalATCommand() const { return QStringLiteral("CIND?"); }

QString PhoneKessinCIND_Device::getSignalstrength(const QString& reply) const {
    static const QRegularExpression fifthValue(QStringLiteral("[0-9],[0-9],[0-9],[0-9],([0-9])"));
    return signalFrom(reply, fifthValue);
}

QString PhoneKessinCIND_Device::signalFrom(const QString& reply, const QRegularExpression& pattern) {
    if (!reply.contains(QLatin1String("cind"), Qt::CaseInsensitive)) return QStringLiteral("0");
    const auto m = pattern.match(reply);
    if (!m.hasMatch()) return QStringLiteral("0");
    return QString::number(m.captured(1).toInt() * 6);
}
