#pragma once
// A probe's starting point for the catalogue: a temporary Resources folder with English
// texts and a Specific folder, the character constants, a generic device model, the
// reset before a dispatch and recognisable values in the members a procedure may leave
// alone. Every module state goes back to its start values afterwards.
#include "../../tests/ResourcesFixture.h"
#include "../../tests/TestApplication.h"
#include "App.h"
#include "Application.h"
#include "ConfiguratorSettings.h"
#include "GlobalsAndUtils.h"
#include "ParameterSnapshot.h"
#include "ProbeModemCatalogue.h"
#include "ScriptedResponder.h"
#include "klPhone.h"
#include "klResourceManager.h"

namespace cataloguetest {
using Outcome = ProbeModem::CatalogueOutcome;
constexpr auto R = Outcome::Recognised;
constexpr auto N = Outcome::NotRecognised;
constexpr auto U = Outcome::Unsupported;
constexpr const char* kNot = nullptr;  // the row does not write the member
}  // namespace cataloguetest

class CatalogueFixture : public ResourcesFixture {
  public:
    using Expected = cataloguetest::Expected;

  protected:
    void SetUp() override {
        configuratortest::app();
        ResourcesFixture::SetUp();
        writeFile(resources() + QStringLiteral("/English.lproj/Tessaline.res"), "402=<Modem_Name> is not supported.\r");
        namespace G = GlobalsAndUtils;
        G::QM = QStringLiteral("\"");
        G::K = QStringLiteral(",");
        App::mResourceManager = std::make_shared<klResourceManager>();
        startProbe(std::make_shared<klPhone>());
    }

    // A new probe on this device model: the start settings, the reset before a
    // dispatch, and recognisable values in what a procedure may leave alone.
    static void startProbe(std::shared_ptr<klPhone> phone) {
        namespace G = GlobalsAndUtils;
        App::mPhone = std::move(phone);
        G::OPS_Manually = false;
        G::XOn = G::CTS = G::DTR = false;
        G::MODEL_ADD.clear();
        G::Modem_found = 0;  // the identification step starts with it
        ModemParameterSet::ResetForProbe();
        // What the port classification and an earlier probe left.
        G::Modem_Baud = QStringLiteral("115200");
        G::Modem_Name = QStringLiteral("(before)");
        App::mPhone->mModemID = 77;
        // Not the generic phone's identifier, so that a row writing that one shows.
        App::mPhone->sklDev->DeviceId = 1;
        App::mPhone->mModemMaxHSDPASpeed = 99;
    }
    void TearDown() override {
        App::reset();
        GlobalsAndUtils::reset();
        ConfiguratorSettings::reset();
        ResourcesFixture::TearDown();
    }

    static void identity(const char* brand, const char* model, const char* firmware = "", const char* port = "") {
        GlobalsAndUtils::BRAND = QString::fromUtf8(brand);
        GlobalsAndUtils::MODEL = QString::fromUtf8(model);
        GlobalsAndUtils::FIRMWARE = QString::fromUtf8(firmware);
        GlobalsAndUtils::Port_Name = QString::fromUtf8(port);
    }

    rb::ScriptedResponder responder;
};
