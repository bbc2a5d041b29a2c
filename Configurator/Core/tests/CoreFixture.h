#pragma once
// A fresh bundle-shaped Resources folder with its Specific folder in a temporary
// folder, wired into the program-wide folders; every state module of the configurator
// core back to its start values afterwards.
#include "../../tests/ResourcesFixture.h"
#include "App.h"
#include "ConfiguratorSettings.h"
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
        ConfiguratorSettings::reset();
        LocaleSource::reset();
        WindowControls::reset();
        ResourcesFixture::TearDown();
    }
};
