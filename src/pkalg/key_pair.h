// A private value x and its public value y = g^x mod p, as DSA key generation and Diffie-Hellman keep them.
#pragma once

#include "bignum/exponentiation.h"
#include "common/random/context.h"
#include "pkalg/layer.h"

namespace velm {

// Either value may be given; what is missing is made. Whatever was made belongs to the values it was made from: it is
// dropped when one of them changes, and kept when they are merely set again.
class KeyPair {
 public:
  explicit KeyPair(Z_DMEM* mem) : ctx(mem), p_(mem), g_(mem), x_(mem), given_y_(mem), made_y_(mem), me_(mem) {}

  // Takes the random context and the library binding, and ignores any other item.
  void set_generic(AlgItem item, const void* value);

  // The values are AlgBytes. set_parameter serves a further domain parameter, which the layer keeps.
  LayerStatus set_parameter(Z1_BN& parameter, const void* value);
  LayerStatus set_prime(const void* value);
  LayerStatus set_generator(const void* value) { return set_parameter(g_, value); }
  LayerStatus set_private(const void* value);
  LayerStatus set_public(const void* value);

  const Z1_BN& prime() const { return p_; }
  const Z1_BN& generator() const { return g_; }
  const Z1_BN& private_value() const { return x_; }
  const Z1_BN& public_value() const { return uses_given_y() ? given_y_ : made_y_; }
  bool is_complete() const { return x_origin_ != Origin::kNone && (uses_given_y() || has_made_y_); }

  // Makes what is missing. draw(x) is called for a private value, and answers a status.
  template <class Draw>
  LayerStatus complete(Draw draw) {
    if (x_origin_ == Origin::kNone) {
      Z1_BN x(ctx.dmem);
      TRY(draw(x));
      x_ = std::move(x);
      x_origin_ = Origin::kDrawn;
    }
    return is_complete() ? LayerStatus::kOk : make_public();
  }

  // Sets the exponentiation context to p, unless that is done. It answers the error of ctx.
  LayerStatus prepare() { return me_.meth != nullptr ? ctx.error : set_modulus(me_, p_, ctx); }

  // r = base^x mod p.
  LayerStatus raise(Z1_BN& r, const Z1_BN& base);

  // Answers an AlgMethodName. The pair's exponentiation context goes by the number `index`.
  LayerStatus answer_method_name(void* out, uint32_t index) const;

  Z1_BN_CTX ctx;
  Z_RAND_CTX* rand = nullptr;

 private:
  enum class Origin : uint8_t { kNone, kGiven, kDrawn };

  // No y that the caller knew beforehand can belong to an x that was drawn here.
  bool uses_given_y() const { return has_given_y_ && x_origin_ != Origin::kDrawn; }

  LayerStatus make_public();
  void drop_public();

  Z1_BN p_, g_, x_, given_y_, made_y_;
  Z1_BN_ME_CTX me_;  // without a method until it has been set to p
  Origin x_origin_ = Origin::kNone;
  bool has_given_y_ = false;
  bool has_made_y_ = false;
};

}  // namespace velm
