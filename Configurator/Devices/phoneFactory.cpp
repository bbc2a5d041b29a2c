#include "phoneFactory.h"

#include "App.h"
#include "GlobalsAndUtils.h"
#include "PhoneKessinCIND_Device.h"
#include "PhoneMotorola.h"
#include "PhoneOstran3G.h"

std::shared_ptr<klPhone> phoneFactory::createPhone(const QString& answer) const {
    if (answer.contains(QLatin1String("OSTRAN"), Qt::CaseInsensitive)) {
        auto phone = std::make_shared<PhoneOstran3G>();
        GlobalsAndUtils::MODEL_ADD = phone->getDeviceDetail(answer);
        return phone;
    }
    if (answer.contains(QLatin1String("Motorola"), Qt::CaseInsensitive)) return std::make_shared<PhoneMotorola>();
    // A Kessin model that an earlier probe chose is not kept for the device now probed;
    // the device's IMEI, read before, stays.
    if (dynamic_cast<const PhoneKessinCIND_Device*>(App::mPhone.get())) {
        auto phone = std::make_shared<klPhone>();
        phone->mStrImeiValue = App::mPhone->mStrImeiValue;
        return phone;
    }
    return App::mPhone;
}
