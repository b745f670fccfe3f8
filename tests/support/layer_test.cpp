/*
 * Installs the tracking hooks before the memory library starts, and counts live blocks only after
 * it has cleaned up.
 */
#include "support/layer_test.h"

#include <velm/memory.h>

namespace velm::test {

LayerTest::LayerTest() {
  Z_set_mem_functions(tracking::allocate, tracking::reallocate, tracking::release);
  Z_dmem_lib_start();
}

LayerTest::~LayerTest() {
  Z_dmem_lib_cleanup();
  tracking::stop_failing();
  tracking::on_release({});
  EXPECT_EQ(tracking::live_blocks(), 0U) << "blocks are leaked";
}

}  // namespace velm::test
