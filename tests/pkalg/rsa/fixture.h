// The fixture of the tests of the RSA layers.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "common/random/context.h"
#include "pkalg/rsa/rsa.h"
#include "support/layer_test.h"

namespace velm::test {

using enum LayerStatus;
using Chain = Owned<Z2_ALG_CTX>;

// Two linear congruential generators, of which the second serves while the one-time-pad mode is off.
struct Stream {
  // The complement sets the two generators apart from the start, so drawing from the wrong one
  // shows in the numbers.
  explicit Stream(uint32_t seed = 0) : states{seed, ~seed} {}
  // `ctx` holds the address of its own object, so a copy would go on drawing from the original.
  Stream(const Stream&) = delete;

  // A delivery cut to `longest` still returns kOk; only `*produced` tells the caller that bytes
  // are missing. Each byte is the top one of the new state, as the low bits of such a generator
  // repeat soon: seed 0 gives the state 1013904223 and so the byte 0x3c.
  static LayerStatus bytes(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
    Stream& stream = *static_cast<Stream*>(ctx.state);
    uint32_t& state = stream.states[stream.pad_mode ? 0 : 1];
    *produced = std::min(length_of(out), stream.longest);
    for (uint8_t& byte : out.first(*produced)) {
      state = state * 1664525 + 1013904223;
      // The state moves on even while the output is stuck.
      byte = stream.stuck_at.value_or(state >> 24);
    }
    return kOk;
  }

  // Any value but kPadModeOn turns the mode off. Other settings are accepted and have no effect.
  static LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* /*value*/) {
    if (id == kRandOneTimePad) static_cast<Stream*>(ctx.state)->pad_mode = sub == kPadModeOn;
    return kOk;
  }

  static constexpr Z_RAND_METH kMethod = {.bytes = bytes, .set = set};

  uint32_t states[2];
  bool pad_mode = true;
  uint32_t longest = UINT32_MAX;  // of a delivery
  std::optional<uint8_t> stuck_at;
  // Chains are given the address of this member, so a stream has to live as long as they may draw
  // from it.
  Z_RAND_CTX ctx = {.meth = &kMethod, .state = this};
};

// An operation's status and, when that is kOk, its output.
struct Outcome {
  // Both constructors are implicit so that a test can compare an outcome directly with a status or
  // with bytes. Comparing with bytes also demands kOk, since equality covers both members.
  Outcome(LayerStatus failure) : status(failure) {}
  Outcome(Data bytes) : output(std::move(bytes)) {}

  bool operator==(const Outcome&) const = default;
  friend void PrintTo(const Outcome& outcome, std::ostream* to) {
    *to << "status " << static_cast<int32_t>(outcome.status) << ", output " << to_hex(outcome.output);
  }

  LayerStatus status = kOk;
  Data output;
};

// The numbers of a key by the ids of their items.
using KeyNumbers = std::map<int32_t, Data>;

inline KeyNumbers key_of(const Case& c) {
  KeyNumbers key = {{kItemRsaModulus.id, c.bytes("N")},
                    {kItemRsaPublicExponent.id, c.bytes("E")},
                    {kItemRsaPrivateExponent.id, c.bytes("D")}};
  // Stops at the first index without a prime. The first prime has no coefficient, because a
  // coefficient relates a prime to those before it.
  for (int32_t i = 0; c.has("Prime" + std::to_string(i)); ++i) {
    key[rsa_prime_item(i).id] = c.bytes("Prime" + std::to_string(i));
    key[rsa_exponent_item(i).id] = c.bytes("Exponent" + std::to_string(i));
    if (i != 0) key[rsa_coefficient_item(i).id] = c.bytes("Coefficient" + std::to_string(i));
  }
  return key;
}

class RsaLayerTest : public LayerTest {
 protected:
  static constexpr size_t kAmpleRoom = 600;

  static std::vector<Case> cases(const std::string& file, std::string_view section) {
    std::vector<Case> found = read_cases(project_vectors("pkalg/rsa/" + file));
    std::erase_if(found, [&](const Case& c) { return !c.in_section(section); });
    // Without this, a misspelt section would let a loop over the cases pass without checking
    // anything.
    EXPECT_FALSE(found.empty());
    return found;
  }

  // Failures are recorded but do not end the test, so the chain is returned in any case. With no
  // key given, only the random source is set.
  Chain make(ChainListGetter list, const KeyNumbers& key = {}) {
    Chain chain;
    EXPECT_OK(Z2_ALG_CTX_new_chain(chain.out(), list(), mem));
    EXPECT_OK(Z2_ALG_CTX_set(chain.get(), kItemRandom, &stream.ctx));
    for (const auto& [id, number] : key) EXPECT_OK(set_bytes(chain.get(), {kAlgRsaKey, id}, number));
    return chain;
  }

  // Also checks that nothing but the output reaches the caller's buffer.
  static Outcome cipher(const Chain& chain, AlgDirection direction, const Data& in, size_t room, uint32_t flags) {
    constexpr uint8_t kUntouched = 0xa5;
    Data out(room, kUntouched);
    uint32_t length = 0;
    const LayerStatus status = Z2_ALG_cipher(chain.get(), out, &length, in, flags, direction);
    // When a call fails and leaves the length at 0, this requires the whole buffer to be
    // unchanged.
    EXPECT_EQ(Data(out.begin() + length, out.end()), Data(room - length, kUntouched));
    out.resize(length);
    return failed(status) ? Outcome(status) : Outcome(out);
  }
  static Outcome encrypt(const Chain& chain, const Data& in, size_t room = kAmpleRoom, uint32_t flags = 0) {
    return cipher(chain, AlgDirection::kEncrypt, in, room, flags);
  }
  static Outcome decrypt(const Chain& chain, const Data& in, size_t room = kAmpleRoom, uint32_t flags = 0) {
    return cipher(chain, AlgDirection::kDecrypt, in, room, flags);
  }

  // In place, as callers may.
  static Outcome sign(const Chain& chain, Data data) {
    // The input and output share one buffer. The size is taken before the buffer grows, so that
    // only the original bytes are passed as input.
    const size_t size = data.size();
    data.resize(kAmpleRoom);
    uint32_t length = 0;
    TRY(Z2_ALG_sign(chain.get(), data, &length, Bytes(data).first(size), 0));
    data.resize(length);
    return data;
  }

  static bool verifies(const Chain& chain, const Data& signature, const Data& data) {
    // Starts as true, so a call that never writes its verdict cannot pass for a rejection. A wrong
    // signature is reported through this flag, while the status stays kOk.
    bool verified = true;
    EXPECT_OK(Z2_ALG_verify(chain.get(), &verified, signature, data, 0));
    return verified;
  }

  // Refuses each allocation of some work in turn, which must say so. `then` follows, with memory to spare.
  static void with_each_allocation_refused(const std::function<void()>& before,
                                           const std::function<LayerStatus()>& work,
                                           const std::function<void()>& then) {
    // Work with three allocations takes four rounds: numbers 0, 1 and 2 are refused in turn, and
    // in round 3 nothing is refused, so the work must succeed and the loop ends. Stopping at a
    // failure keeps a broken operation from looping on. `before` runs ahead of the refusals, so
    // its own allocations are not counted.
    for (size_t nth = 0; !HasFailure(); ++nth) {
      SCOPED_TRACE(nth);
      before();
      tracking::fail_allocation(nth);
      const LayerStatus status = work();
      const bool refused = tracking::stop_failing();
      EXPECT_EQ(status, refused ? kNoMemory : kOk);
      if (!refused) return;
      then();
    }
  }

  Stream stream;
};

}  // namespace velm::test
