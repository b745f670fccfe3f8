/*
 * Keeps the size of each live block, a running count of requests and at most one request number to
 * refuse. A reallocation is an allocation, a copy and a release. One mutex guards all of this
 * state, and it is recursive because reallocate() calls the other two hooks while it holds the
 * lock.
 */
#include "support/tracking_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace velm::test::tracking {
namespace {

constexpr int kUnwritten = 0xA5;
constexpr size_t kLargestBlock = size_t{1} << 30;

std::recursive_mutex mutex;
std::unordered_map<void*, size_t> blocks;
size_t requests = 0;
std::optional<size_t> refused_request;
std::function<void(std::span<const uint8_t>)> inspector;

}  // namespace

void* allocate(size_t size) {
  const std::scoped_lock lock(mutex);
  // The count rises even on refusal, so an order strikes once: after 5 requests,
  // fail_allocation(1) stores 6 and the second request from now fails.
  if (requests++ == refused_request || size > kLargestBlock) return nullptr;
  void* block = std::malloc(std::max<size_t>(size, 1));
  if (block == nullptr) return nullptr;
  blocks[block] = size;
  return std::memset(block, kUnwritten, size);
}

void* reallocate(void* block, size_t new_size, size_t old_size) {
  const std::scoped_lock lock(mutex);
  void* moved = allocate(new_size);
  // On failure the old block stays live and unchanged; without an old block this is a plain
  // allocation.
  if (moved == nullptr || block == nullptr) return moved;
  EXPECT_LE(old_size, blocks.at(block)) << "a reallocation overstates the old size";
  std::memcpy(moved, block, std::min(old_size, new_size));
  release(block);
  return moved;
}

void release(void* block) {
  const std::scoped_lock lock(mutex);
  const auto found = blocks.find(block);
  ASSERT_TRUE(found != blocks.end()) << "a foreign block is freed, or one is freed twice";
  // The inspector must run before the free, while the bytes can still be read.
  if (inspector) inspector({static_cast<const uint8_t*>(block), found->second});
  blocks.erase(found);
  std::free(block);
}

size_t live_blocks() {
  const std::scoped_lock lock(mutex);
  return blocks.size();
}

size_t live_bytes() {
  const std::scoped_lock lock(mutex);
  size_t total = 0;
  for (const auto& block : blocks) total += block.second;
  return total;
}

size_t allocations() {
  const std::scoped_lock lock(mutex);
  return requests;
}

void fail_allocation(size_t nth) {
  const std::scoped_lock lock(mutex);
  refused_request = requests + nth;
}

bool stop_failing() {
  const std::scoped_lock lock(mutex);
  const auto refused = std::exchange(refused_request, std::nullopt);
  return refused && *refused < requests;
}

void on_release(std::function<void(std::span<const uint8_t>)> inspect) {
  const std::scoped_lock lock(mutex);
  inspector = std::move(inspect);
}

}  // namespace velm::test::tracking
