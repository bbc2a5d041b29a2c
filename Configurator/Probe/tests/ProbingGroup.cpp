// Probing's command group joins the legacy engine once per test program, as at program
// start; the modem link's fixture registers the groups below it.
#include "ProbeModem.h"

#include <gtest/gtest.h>

namespace {

class ProbingGroup : public ::testing::Environment {
  public:
    void SetUp() override { ProbeModem::registerGroup(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ProbingGroup);

}  // namespace
