// RC4. It is its own inverse, so a set-up leaves the context's direction alone.
#include <numeric>
#include <utility>

#include "symmetric/cipher/method.h"

namespace velm {
namespace {

constexpr uint32_t kMaxKeySize = 256;
constexpr uint32_t kInlineKeySize = 16;

struct State {
  uint8_t i;
  uint8_t j;
  std::array<uint8_t, 256> s;
  uint8_t keyed_marker;  // set by every set-up and exported, but never read
};

// The key follows this header, so that the stream can be restarted without it. One that is too long for the context's
// own area moves the whole area to an allocation.
struct Rc4KeyArea {
  State* running;
  State state;
  uint32_t capacity;  // of a separate area; 0 in the context's own

  uint8_t* key() { return reinterpret_cast<uint8_t*>(this + 1); }
  uint32_t key_room() const { return std::max(capacity, kInlineKeySize); }
};

Rc4KeyArea& area_of(const Z1_CIPH_CTX& ctx) { return *static_cast<Rc4KeyArea*>(ctx.key_area); }

void z0_rc4_set_key(State& state, Bytes key) {
  state.i = 0;
  state.j = 0;
  std::iota(state.s.begin(), state.s.end(), uint8_t{0});
  uint8_t j = 0;
  size_t next = 0;
  for (uint8_t& entry : state.s) {
    j = static_cast<uint8_t>(j + entry + key[next]);
    std::swap(entry, state.s[j]);
    if (++next == key.size()) next = 0;
  }
}

// No two entries of a permutation are equal, while those of a fresh key area all are.
bool is_running(const State& state) { return state.s[0] != state.s[1]; }

void z0_rc4_cleanup(Z1_CIPH_CTX& ctx) {
  if ((ctx.flags & Z1_CIPH_CTX::kSeparateKeyArea) == 0) return;
  Z_DMEM_zfree(ctx.key_area, sizeof(Rc4KeyArea) + area_of(ctx).capacity, ctx.mem);
}

LayerStatus move_key_area(Z1_CIPH_CTX& ctx, uint32_t capacity) {
  void* block = nullptr;
  TRY(Z_DMEM_malloc(&block, sizeof(Rc4KeyArea) + capacity, ctx.mem, kZeroFill));
  *static_cast<Rc4KeyArea*>(block) = {.state = area_of(ctx).state, .capacity = capacity};
  z0_rc4_cleanup(ctx);
  ctx.key_area = block;
  ctx.flags |= Z1_CIPH_CTX::kSeparateKeyArea;
  return LayerStatus::kOk;
}

LayerStatus z0_cipher_rc4_set_key(Z1_CIPH_CTX& ctx, Bytes key, const uint8_t* /*iv*/, uint32_t flags) {
  const bool continues = (flags & kCipherContinue) != 0;
  if (continues && key.empty()) key = {ctx.key_copy, ctx.key_copy_len};
  if (ctx.key_len > kMaxKeySize || key.size() > kMaxKeySize) return LayerStatus::kBadLength;
  if (key.size() > area_of(ctx).key_room()) TRY(move_key_area(ctx, length_of(key)));

  Rc4KeyArea& area = area_of(ctx);
  copy_bytes(area.key(), key);
  ctx.sched = area.running = &area.state;
  area.state.keyed_marker = 1;
  if (continues && (key.empty() || is_running(area.state))) return LayerStatus::kOk;

  // The length may have been changed without a key.
  if (ctx.key_len > area.key_room()) return LayerStatus::kBadLength;
  z0_rc4_set_key(area.state, {area.key(), ctx.key_len});
  return LayerStatus::kOk;
}

// Takes a Word of the data at each step.
template <class Word>
void z0_rc4_cipher(void* sched, Bytes in, uint8_t* out) {
  State& state = *static_cast<State*>(sched);
  size_t i = state.i;
  size_t j = state.j;
  const auto next_byte = [&]() VELM_INLINE {
    i = (i + 1) & 0xff;
    const uint8_t first = state.s[i];
    j = (j + first) & 0xff;
    const uint8_t second = state.s[j];
    state.s[i] = second;
    state.s[j] = first;
    return state.s[(first + second) & 0xff];
  };

  for (; in.size() >= sizeof(Word); out += sizeof(Word)) {
    Word keystream = 0;
    unroll<sizeof(Word)>([&](size_t n) VELM_INLINE { keystream |= static_cast<Word>(Word{next_byte()} << (8 * n)); });
    store<kLittle, Word>(out, load<kLittle, Word>(take(in, sizeof(Word)).data()) ^ keystream);
  }
  for (const uint8_t byte : in) *out++ = byte ^ next_byte();
  state.i = static_cast<uint8_t>(i);
  state.j = static_cast<uint8_t>(j);
}

constexpr StateWord Z1_STATE_cipher_rc4[] = {
    kStateDirection,
    kStateKeyLength,
    kStateKey,
    state_enter(VELM_FIELD(Z1_CIPH_CTX, sched)),
    state_integer(VELM_FIELD(State, i), 1).of_sub_object(),
    state_integer(VELM_FIELD(State, j), 1).of_sub_object(),
    state_integer(VELM_FIELD(State, keyed_marker), 1).of_sub_object(),
    state_bytes(VELM_FIELD(State, s)).of_sub_object(),
    kStateEnd,
};

constexpr auto kOid = oid<1, 2, 840, 113549, 3, 4>;

constexpr Z1_CIPH_METH rc4_method(const char* name, StreamFunction stream) {
  return {
      .name = name,
      .oid = item_of(kOid),
      .max_key_len = 255,
      .def_key_len = kInlineKeySize,
      .min_key_len = 1,
      .block_len = 1,
      .key_area_size = sizeof(Rc4KeyArea) + kInlineKeySize,
      .set_key = z0_cipher_rc4_set_key,
      .cipher = z0_cipher_stream,
      .cleanup = z0_rc4_cleanup,
      .flags = Z1_CIPH_METH::kExportable,
      .block_fns = {.stream = stream},
      .state_desc = Z1_STATE_cipher_rc4,
  };
}

}  // namespace

constexpr Z1_CIPH_METH kRc4Fast = rc4_method("rc4 C fast", z0_rc4_cipher<uint64_t>);
constexpr Z1_CIPH_METH kRc4Small = rc4_method("rc4 C small", z0_rc4_cipher<uint8_t>);

const Z1_CIPH_METH* const* Z1_CIPH_METH_rc4_fast_methods(uint32_t* count) {
  static constexpr const Z1_CIPH_METH* kNone[] = {nullptr};
  if (count != nullptr) *count = 0;
  return kNone;
}

}  // namespace velm
