#include "phoneFactory.h"

#include "App.h"
#include "GlobalsAndUtils.h"
#include "PhoneMotorola.h"
#include "PhoneOstran3G.h"

std::shared_ptr<klPhone> phoneFactory::createPhone(const QString& answer) const {
    if (answer.contains(QLatin1String("OSTRAN"), Qt::CaseInsensitive)) {
        auto phone = std::make_shared<PhoneOstran3G>();
        GlobalsAndUtils::MODEL_ADD = phone->getDeviceDetail(answer);
        return phone;
    }
    if (answer.contains(QLatin1String("Motorola"), Qt::CaseInsensitive)) return std::make_shared<PhoneMotorola>();
    return App::mPhone;
}
