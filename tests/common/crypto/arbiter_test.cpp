/*
 * Checks how the default arbiter passes a call on to several crypto providers. The fake providers
 * answer with a status that a test sets and add their letter to the shared string calls, which so
 * shows who was asked and in what order. open() builds a library from a resource list and makes
 * the arbiter's context on it, and outcome() pairs a call's status with the letters it left.
 */
#include <velm/crypto_method.h>
#include <velm/library.h>

#include "support/layer_test.h"

namespace velm::test {
namespace {

// A provider that logs its letter and gives a set answer.
std::string calls;

template <char kLetter>
struct Provider {
  // Static, so an answer lasts until it is set again, even into a later test.
  static inline Z_STATUS answer = Z_OK;

  // The pack of auto parameters lets this one function fill table entries of differing signatures.
  static Z_STATUS called(auto...) {
    calls += kLetter;
    return answer;
  }

  static inline Z_CR_METHOD method = {
      .context_new = called,
      .context_free = called,
      .create = [](Z_CR_CTX*, int32_t type, int32_t, uint32_t, Z_CR**) -> Z_STATUS {
        return type == Z_CR_TYPE_RANDOM ? Z_ERR_NOT_FOUND : called();
      },
      .digest_update = called,
  };

  static const void* get(void* /*data*/) { return &method; }
};

using A = Provider<'a'>;
using B = Provider<'b'>;
using C = Provider<'c'>;

constexpr Z_LIB_CTX_METHOD kLibraryMethod = {
    .get_module_data = [](Z_LIB_CTX*, int32_t, void** data) -> Z_STATUS { return *data = nullptr, Z_OK; },
};

class Arbiter : public LayerTest {
 protected:
  ~Arbiter() override { Z_LIB_CTX_free(library); }

  Z_STATUS open(std::initializer_list<Z_RES_GETTER> providers) {
    Z_LIB_CTX_free(library);  // before its list goes
    resources = {{.type = Z_RES_TYPE_LIBRARY, .getter = [](void*) -> const void* { return &kLibraryMethod; }}};
    for (const Z_RES_GETTER getter : providers) resources.push_back({.type = Z_RES_TYPE_CRYPTO, .getter = getter});
    resources.push_back({});
    EXPECT_OK(Z_LIB_CTX_new(resources.data(), 0, &library));
    return static_cast<const Z_CR_METHOD*>(Z_CR_get_default_arb_method(nullptr))->context_new(library, 0, &context);
  }

  using Outcome = std::pair<Z_STATUS, std::string>;
  // The call under test is this function's argument, so it has finished and left its letters
  // before they are taken and cleared.
  static Outcome outcome(Z_STATUS status) { return {status, std::exchange(calls, "")}; }

  std::vector<Z_RES_ITEM> resources;
  Z_LIB_CTX* library = nullptr;
  Z_CR_CTX* context = nullptr;
};

TEST_F(Arbiter, AsksTheProvidersUntilOneDoesNotDecline) {
  A::answer = B::answer = C::answer = Z_OK;
  ASSERT_EQ(outcome(open({Z_CR_get_default_arb_method, A::get, B::get, C::get})), Outcome(Z_OK, "ba"));
  Z_CR object = {.context = context, .method = context->method};
  Z_CR* made = nullptr;
  EXPECT_EQ(outcome(Z_CR_digest_update(&object, nullptr, 0)), Outcome(Z_OK, "a"));
  // The providers' tables have no digest_init, so no letter is logged.
  EXPECT_EQ(outcome(Z_CR_digest_init(&object)), Outcome(Z_ERR_NOT_IMPLEMENTED, ""));
  A::answer = Z_ERR_NOT_SUPPORTED;
  // Z_ERR_FAILED counts as an answer and not as declining, so c is not asked.
  B::answer = Z_ERR_FAILED;
  EXPECT_EQ(outcome(Z_CR_digest_update(&object, nullptr, 0)), Outcome(Z_ERR_FAILED, "ab"));
  B::answer = Z_ERR_NOT_SUPPORTED;
  EXPECT_EQ(outcome(Z_CR_digest_update(&object, nullptr, 0)), Outcome(Z_OK, "abc"));
  // Opening logged only b and a. Creation and the final free reach just those two, and c, which
  // would say Z_OK, is not asked.
  EXPECT_EQ(outcome(Z_CR_new(context, Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1, 0, &made)), Outcome(Z_ERR_NOT_SUPPORTED, "ab"));

  ASSERT_OK(Z_CR_CTX_reference_inc(context));
  // Of two references, the first free gives one up without calling a provider.
  EXPECT_EQ(outcome(Z_CR_CTX_free(context)), Outcome(Z_ERR_NOT_IMPLEMENTED, ""));
  EXPECT_EQ(outcome(Z_CR_CTX_free(context)), Outcome(Z_ERR_NOT_SUPPORTED, "ab"));
}

TEST_F(Arbiter, LeavesNothingAfterAFailedCreation) {
  EXPECT_EQ(open({}), Z_ERR_NOT_AVAILABLE);
  EXPECT_EQ(open({Z_CR_get_default_arb_method, [](void*) -> const void* { return nullptr; }}), Z_ERR_FAILED);
  A::answer = Z_ERR_DENIED;
  EXPECT_EQ(outcome(open({Z_CR_get_default_arb_method, A::get, B::get})), Outcome(Z_ERR_DENIED, "aa"));
  EXPECT_EQ(context, nullptr);
  // Still the one reference from open(): no failed creation kept a hold on the library.
  EXPECT_EQ(library->references, 1);
}

}  // namespace
}  // namespace velm::test
