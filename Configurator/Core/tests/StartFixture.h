#pragma once
// The configurator core's fixture with the subsystems joined as at program start; the
// operator database's and the legacy engine's state back to their start values too.
#include "Communication.h"
#include "CoreFixture.h"
#include "GlobalDBProperties.h"

class StartFixture : public CoreFixture {
  protected:
    void SetUp() override {
        CoreFixture::SetUp();
        App::connectSubsystems();
    }
    void TearDown() override {
        GlobalDBProperties::reset();
        Communication::reset();
        CoreFixture::TearDown();
    }
};
