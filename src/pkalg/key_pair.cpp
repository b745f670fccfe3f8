/*
 * Keeps made values in step with the values they come from. The setters load into a temporary and
 * compare: a changed number drops the made y, and a changed parameter also drops a drawn x. The
 * exponentiation context is cleared when p or the library is set, and raise() sets it up again on
 * demand.
 */
#include "pkalg/key_pair.h"

#include <algorithm>

namespace velm {
namespace {

// Loads a number. A failure leaves the old one.
LayerStatus replace(Z1_BN& number, const void* value, bool* changed) {
  Z1_BN loaded(number.dmem);
  TRY(load_number(loaded, value));
  *changed = !std::ranges::equal(std::span(loaded.words, loaded.used), std::span(number.words, number.used));
  number = std::move(loaded);
  return LayerStatus::kOk;
}

}  // namespace

void KeyPair::set_generic(AlgItem item, const void* value) {
  if (item == kItemRandom) rand = object_as<Z_RAND_CTX>(value);
  if (item == kItemLibrary) {
    ctx.lib = object_as<Z1_BN_LIB>(value);
    // The context was set up under the former library, so prepare() has to do it again.
    me_.clear();
  }
}

LayerStatus KeyPair::set_parameter(Z1_BN& parameter, const void* value) {
  bool changed = false;
  TRY(replace(parameter, value, &changed));
  if (!changed) return LayerStatus::kOk;
  drop_public();
  // A given x survives a change of parameters, because only the caller can replace it.
  if (x_origin_ == Origin::kDrawn) {
    x_.clear();
    x_origin_ = Origin::kNone;
  }
  return LayerStatus::kOk;
}

LayerStatus KeyPair::set_prime(const void* value) {
  // Cleared even if the load then fails; prepare() rebuilds it from whatever p_ holds.
  me_.clear();
  return set_parameter(p_, value);
}

LayerStatus KeyPair::set_private(const void* value) {
  bool changed = false;
  TRY(replace(x_, value, &changed));
  if (changed) drop_public();
  // This holds for an unchanged x as well: a drawn x that the caller sets again counts as given,
  // so it outlives parameter changes and a given y applies to it.
  x_origin_ = Origin::kGiven;
  return LayerStatus::kOk;
}

LayerStatus KeyPair::set_public(const void* value) {
  TRY(load_number(given_y_, value));
  has_given_y_ = true;
  return LayerStatus::kOk;
}

LayerStatus KeyPair::raise(Z1_BN& r, const Z1_BN& base) {
  TRY(prepare());
  return Z1_BN_ME_CTX_mod_exp(me_, r, base, &x_, ctx);
}

LayerStatus KeyPair::answer_method_name(void* out, uint32_t index) const {
  auto& query = *static_cast<AlgMethodName*>(out);
  const char* name = me_.meth != nullptr ? me_.meth->name : kNoMethodName;
  query.name = query.index == index ? name : kNoSuchContextName;
  return LayerStatus::kOk;
}

LayerStatus KeyPair::make_public() {
  // The flag follows only on success, so a failed power is not taken for a public value.
  TRY(raise(made_y_, g_));
  has_made_y_ = true;
  return LayerStatus::kOk;
}

void KeyPair::drop_public() {
  made_y_.set_zero();
  has_made_y_ = false;
}

}  // namespace velm
