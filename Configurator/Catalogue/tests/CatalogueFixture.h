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
#include "ModemParameterSet.h"
#include "ScriptedResponder.h"
#include "klPhone.h"
#include "klResourceManager.h"

#include <map>
#include <optional>

class CatalogueFixture : public ResourcesFixture {
public:
    using Expected = std::vector<std::pair<const char*, const char*>>;

protected:
    void SetUp() override {
        configuratortest::app();
        ResourcesFixture::SetUp();
        writeFile(resources() + QStringLiteral("/English.lproj/Tessaline.res"),
                  "402=<Modem_Name> is not supported.\r");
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
        App::mPhone->mModemMaxHSDPASpeed = 99;
    }
    void TearDown() override {
        App::reset();
        GlobalsAndUtils::reset();
        ConfiguratorSettings::reset();
    }

    static void identity(const char* brand, const char* model, const char* firmware = "", const char* port = "") {
        GlobalsAndUtils::BRAND = QString::fromUtf8(brand);
        GlobalsAndUtils::MODEL = QString::fromUtf8(model);
        GlobalsAndUtils::FIRMWARE = QString::fromUtf8(firmware);
        GlobalsAndUtils::Port_Name = QString::fromUtf8(port);
    }

    // The set as probing sees it now, member by member as text.
    static std::map<QString, QString> snapshot() {
        const ModemParameterSet s = ModemParameterSet::Capture();
        auto b = [](bool v) { return QString::fromLatin1(v ? "true" : "false"); };
        auto n = [](int32_t v) { return QString::number(v); };
        auto q = [](const ModemParameterSet::QosClasses& c) {
            return QStringLiteral("%1,%2,%3,%4,%5").arg(c[0]).arg(c[1]).arg(c[2]).arg(c[3]).arg(c[4]);
        };
        return {{"Modem_Name", s.Modem_Name}, {"ModemInitString", s.ModemInitString}, {"ModemTyp", n(s.ModemTyp)},
                {"Modem_Baud", s.Modem_Baud}, {"XOn", b(s.XOn)}, {"CTS", b(s.CTS)}, {"DTR", b(s.DTR)},
                {"GSM_Typ", s.GSM_Typ}, {"COPS", b(s.COPS)}, {"CPIN", b(s.CPIN)}, {"CSQ", b(s.CSQ)},
                {"Roaming", b(s.Roaming)}, {"Force_OPS_Num", b(s.Force_OPS_Num)},
                {"OPS_Manually", b(s.OPS_Manually)}, {"CBST7", b(s.CBST7)}, {"OPS_Count_max", n(s.OPS_Count_max)},
                {"MGF", s.MGF}, {"index_list", s.index_list}, {"Modem_found", n(s.Modem_found)},
                {"GDCONT_CID", s.GDCONT_CID}, {"GDIAL", s.GDIAL}, {"GDCONT_PDP_Type", s.GDCONT_PDP_Type},
                {"GDCONT_PDP_ADDR", s.GDCONT_PDP_ADDR}, {"GDCONT_D_COMP", s.GDCONT_D_COMP},
                {"GDCONT_H_COMP", s.GDCONT_H_COMP}, {"GQMIN", q(s.GQMIN)}, {"GQREQ", q(s.GQREQ)},
                {"DeviceId", n(s.DeviceId)}, {"mModemID", n(s.mModemID)},
                {"mModemMaxHSDPASpeed", n(s.mModemMaxHSDPASpeed)}, {"mResetSequence", s.mResetSequence},
                {"mGSM_Type", s.mGSM_Type}, {"mModemName", s.mModemName}, {"mModemBaud", n(s.mModemBaud)},
                {"mCpin", b(s.mCpin)}, {"mCOPS", b(s.mCOPS)}, {"mStrCimiValue", s.mStrCimiValue}};
    }

    static void expectSet(const Expected& expected, const std::string& what) {
        const auto now = snapshot();
        for (const auto& [member, value] : expected)
            EXPECT_EQ(now.at(QString::fromLatin1(member)), QString::fromUtf8(value)) << what << ": " << member;
    }

    rb::ScriptedResponder responder;
};
