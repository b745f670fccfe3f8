// The fixture of tests that link a layer directly.
#pragma once

#include "common/module/dmem/dmem.h"
#include "common/support/owned.h"
#include "support/data.h"
#include "support/tracking_allocator.h"
#include "support/vectors.h"

namespace velm::test {

// Runs a test on the tracking allocator and fails it if a block is left.
class LayerTest : public testing::Test {
 protected:
  LayerTest();
  ~LayerTest() override;

  Z_DMEM* const mem = hook_memory();
};

}  // namespace velm::test
