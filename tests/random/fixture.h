// Chains for tests, over a generator whose output the test writes.
#pragma once

#include <algorithm>

#include "random/methods.h"
#include "support/layer_test.h"
#include "symmetric/digest/methods.h"

namespace velm::test {

using enum LayerStatus;

// Takes the bytes from `from` up to but not including `to`, so slice(d, 5, 8) has three. There is
// no check: `to` must not exceed the size.
inline Data slice(const Data& data, size_t from, size_t to) { return {data.begin() + from, data.begin() + to}; }

// Holds one chain by its outermost context, through which the helpers send their calls. After
// build, a test seeds the chain or sets `script`, and then draws.
class ChainTest : public LayerTest {
 protected:
  // The innermost method first.
  void build(std::initializer_list<const Z_RAND_METH*> methods) {
    chain.reset();
    for (const Z_RAND_METH* meth : methods) {
      Z_RAND_CTX* ctx = nullptr;
      ASSERT_OK(Z_RAND_CTX_new_random(&ctx, meth, mem));
      // The new context takes over the chain so far and becomes its head. The old head is released
      // first, or the reset below would destroy a context that is now in use.
      Z_RAND_CTX_push(ctx, chain.release());
      chain.reset(ctx);
    }
  }

  LayerStatus set(int32_t id, int32_t sub, const void* value = nullptr) {
    return Z_RAND_CTX_set(chain.get(), id, sub, value);
  }
  LayerStatus set_bytes(int32_t id, int32_t sub, Bytes bytes) { return set(id, sub, &bytes); }
  LayerStatus ctrl(int32_t command, int32_t sub = 0, void* argument = nullptr) {
    return Z_RAND_CTX_ctrl(chain.get(), command, sub, argument);
  }
  LayerStatus seed(Bytes bytes) { return Z_RAND_CTX_seed(chain.get(), bytes); }

  uint32_t number(int32_t id, int32_t sub = 0) {
    // A value that no test expects, so a query that succeeds without writing an answer does not
    // look like zero.
    uint32_t value = 0xeeeeeeee;
    EXPECT_OK(Z_RAND_CTX_get(chain.get(), id, sub, &value));
    return value;
  }

  // The bytes that a successful request reports.
  Data draw(size_t size) {
    Data out(size, 0xee);
    uint32_t produced = 0;
    EXPECT_OK(Z_RAND_CTX_bytes(chain.get(), out, &produced));
    // Cut to the count reported, so a short answer shows as a shorter result.
    out.resize(produced);
    return out;
  }

  // Gives the status alone; a request that comes short but succeeds is kOk here too.
  LayerStatus try_draw(size_t size) {
    Data out(size);
    uint32_t produced = 0;
    return Z_RAND_CTX_bytes(chain.get(), out, &produced);
  }

  // Whether a block that is released during the action holds the secret.
  static bool leaks(const Data& secret, const std::function<void()>& action) {
    bool found = false;
    tracking::on_release([&](Bytes block) {
      found |= std::search(block.begin(), block.end(), secret.begin(), secret.end()) != block.end();
    });
    action();
    // The hook refers to `found` and must be removed before that goes out of scope.
    tracking::on_release({});
    return found;
  }

  // The scripted generator has blocks of 20 bytes. It serves `script`, and then comes short.
  static inline Data script;
  // The sizes asked of the scripted generator, in order. Like `script` it is static because the
  // handlers below are plain functions with no way to the fixture, so both keep their contents
  // when a chain is rebuilt.
  static inline std::vector<size_t> requests;
  static constexpr Z_RAND_METH kScripted = {
      .bytes =
          [](Z_RAND_CTX&, MutableBytes out, uint32_t* produced) {
            requests.push_back(out.size());
            *produced = std::min(out.size(), script.size());
            std::copy_n(script.begin(), *produced, out.begin());
            script.erase(script.begin(), script.begin() + *produced);
            // Coming short is not an error here; it is for the filter above to judge the count.
            return kOk;
          },
      .get =
          [](Z_RAND_CTX&, int32_t id, int32_t, void* out) {
            if (id == kRandBlockSize) *static_cast<uint32_t*>(out) = 20;
            return kOk;
          },
  };

  Owned<Z_RAND_CTX> chain;
};

}  // namespace velm::test
