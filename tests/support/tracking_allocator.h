// Memory hooks that know every live block, can fail on request and show what is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace velm::test::tracking {

// The hooks. A fresh block is filled with a pattern, a reallocation always moves, and a block that they did not hand
// out fails the running test.
void* allocate(size_t size);
void* reallocate(void* block, size_t new_size, size_t old_size);
void release(void* block);

size_t live_blocks();
size_t live_bytes();
size_t allocations();  // requests so far, refused ones included

// Refuses one request: the nth from now, 0 being the next.
void fail_allocation(size_t nth);

// Withdraws that order and tells whether it was carried out.
bool stop_failing();

// Shows each block to `inspect` as it is released, until an empty function is given.
void on_release(std::function<void(std::span<const uint8_t>)> inspect);

}  // namespace velm::test::tracking
