#pragma once
// A fresh bundle-shaped Resources folder with its Specific folder in a temporary
// folder, wired into the program-wide folders; every module state back to its start
// values afterwards.
#include "../../tests/ResourcesFixture.h"
#include "App.h"
#include "Communication.h"
#include "ConfiguratorSettings.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "LocaleSource.h"
#include "WindowControls.h"

class CoreFixture : public ResourcesFixture {
protected:
    void SetUp() override {
        ResourcesFixture::SetUp();
        GlobalsAndUtils::CR = QStringLiteral("\r");
        GlobalsAndUtils::SK = QStringLiteral(";");
    }
    void TearDown() override {
        App::reset();
        GlobalsAndUtils::reset();
        GlobalDBProperties::reset();
        Communication::reset();
        ConfiguratorSettings::reset();
        LocaleSource::reset();
        WindowControls::reset();
    }
};
