/*
 * Looks at the checks that follow the generation of keys and parameters: whether a corrupted key
 * is refused, and which objects the checks create on the way. Both questions are answered by
 * putting a changed copy of a method table in place for one call, on the key's context to spoil a
 * field or answer a query, on the crypto context to record creations. The copies live in local
 * objects and their functions find the original table through static variables. So each swap has
 * to be undone before its scope ends, and two of the same kind must not overlap.
 */
#include <velm/key_method.h>
#include <velm/pk_info.h>
#include <velm/random_info.h>

#include <tuple>
#include <utility>
#include <vector>

#include "support/every_row.h"

namespace velm::test {
namespace {

// Records the objects that the checks make on a context: each one made while no other is being made, so not the parts
// of a composite, and neither digests nor the generators that key and parameter generators choose for themselves.
class Made {
 public:
  using Object = std::tuple<int32_t, int32_t, uint32_t>;  // type, id, flags

  // The context's own table is kept by reference and copied, and one entry of the copy is
  // replaced, so everything but creation behaves as before. The copy relies on the declaration
  // order of the members, as original_ has to be bound before recording_ reads it.
  explicit Made(Z_CR_CTX* context) : context_(context), original_(*context->method), recording_(original_) {
    recording_.create = [](Z_CR_CTX* on, int32_t type, int32_t id, uint32_t flags, Z_CR** object) {
      const bool kept = type != Z_CR_TYPE_DIGEST && (type != Z_CR_TYPE_RANDOM || id == Z_CR_ID_RANDOM);
      // Written before the call goes on, so the list has the order in which creations began, and a
      // creation that fails is in it too.
      if (depth_ == 0 && kept) current_->objects_.emplace_back(type, id, flags);
      // While this is above zero, a creation comes from inside another one. It has to come down
      // again on failure as well, or later objects would be missed.
      ++depth_;
      const Z_STATUS status = current_->original_.create(on, type, id, flags, object);
      --depth_;
      return status;
    };
    // Set before the table is installed, as the replaced entry reads it without a test for null.
    current_ = this;
    context->method = &recording_;
  }
  // The context holds the address of recording_, so the recorder has to stay where it was built.
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  // The original table goes back first. In the other order a creation in between would reach a
  // null current_.
  ~Made() {
    context_->method = &original_;
    current_ = nullptr;
  }

  const std::vector<Object>& objects() const { return objects_; }

 private:
  // A lambda that is to become a plain function pointer cannot capture, hence the statics. They
  // serve one recorder at a time, and creations on one thread.
  static inline Made* current_ = nullptr;
  static inline int depth_ = 0;
  Z_CR_CTX* context_;
  const Z_CR_METHOD& original_;
  Z_CR_METHOD recording_;
  std::vector<Object> objects_;
};

class Gate : public EveryRow {
 protected:
  Gate() : EveryRow(Z_FIPS140_MODE_FIPS) {}

  // Generates into a key object that flips a bit of one field as it is set.
  Z_STATUS generate_corrupted(int32_t id, int32_t key_type, int32_t field_id) const {
    // Static because the replaced entry is a plain function without captures. Both are set anew in
    // every call, before the table is swapped.
    static const Z_PKEY_METHOD* honest;
    static int32_t victim;
    const Key key = make_key(key_type);
    const Object generator = make(Z_CR_TYPE_KEYGEN, id);
    must(Z_CR_generate_key_init(generator.get()));
    if (key_type == Z_PKEY_TYPE_DSA) must(Z_CR_set_info(generator.get(), Z_CR_INFO_DSA_PARAMETERS, dsa_key().get()));

    victim = field_id;
    honest = key->context->method;
    Z_PKEY_METHOD corrupting = *honest;
    corrupting.set_info = [](Z_PKEY* target, int32_t info, const void* value) {
      if (info != victim) return honest->set_info(target, info, value);
      Data bytes = data_of(*static_cast<const Z_ITEM*>(value));
      // Turns 01 into 03, for example, and leaves the lowest bit alone. The work is done on a
      // copy, as the value belongs to the caller, and the field must not be empty.
      bytes.back() ^= 2;
      const Z_ITEM changed = item(bytes);
      return honest->set_info(target, info, &changed);
    };
    Z_PKEY* filled = key.get();
    key->context->method = &corrupting;
    const Z_STATUS status = Z_CR_generate_key(generator.get(), &filled);
    // Put back before the status is looked at, because the corrupting table ends with this
    // function while the key is still to be released through its context. The status is returned
    // rather than enforced, since a refusal is what the callers look for.
    key->context->method = honest;
    return status;
  }

  // One run of a generator. The defaults allow a case to give the id alone, as DSA and DH keys do:
  // their sizes come from ready-made parameters.
  struct Generation {
    int32_t id;
    uint32_t bits = 0;  // of an RSA key or of DSA or DH parameters
    uint32_t primes = 2;
    bool not_x931 = false;  // the key object answers Z_PKEY_RSA_NOT_X931
  };

  // Generates with a random object of the generator's own, while the context has its default random object or none,
  // and answers what the checks made meanwhile.
  std::vector<Made::Object> made_by_checks(const Generation& run, bool with_default_random) const {
    static const Z_PKEY_METHOD* honest;
    // Sorted by exclusion: an id that is not one of the two parameter generations is taken for a
    // key generation, and one that is neither DSA nor DH for RSA. A new id has to be added here,
    // or it gets the RSA settings.
    const bool of_keys = run.id != Z_CR_ID_DSA_PARAMETER_GENERATION && run.id != Z_CR_ID_DH_PARAMETER_GENERATION;
    const bool dsa = run.id == Z_CR_ID_DSA_KEY_GENERATION || run.id == Z_CR_ID_DSA_PARAMETER_GENERATION;
    const bool dh = run.id == Z_CR_ID_DH_KEY_GENERATION || run.id == Z_CR_ID_DH_PARAMETER_GENERATION;
    const Object generator = make(of_keys ? Z_CR_TYPE_KEYGEN : Z_CR_TYPE_PARAMGEN, run.id);
    // Given to the generator before the default random object is taken away, so that its absence
    // is felt by the checks and not by the generation itself.
    const Object random = make(Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM);
    must(set(random, Z_CR_INFO_GATHER_ENTROPY, 1));
    must((of_keys ? Z_CR_generate_key_init : Z_CR_generate_parameter_init)(generator.get()));
    must(Z_CR_set_info(generator.get(), Z_CR_INFO_RANDOM, random.get()));
    if (!of_keys) {
      const int32_t size = dsa ? int32_t{Z_CR_INFO_KEY_BITS} : int32_t{Z_CR_INFO_DH_PRIME_BITS};
      must(set(generator, size, run.bits));
    } else if (dsa) {
      must(Z_CR_set_info(generator.get(), Z_CR_INFO_DSA_PARAMETERS, dsa_key().get()));
    } else if (dh) {
      must(Z_CR_set_info(generator.get(), Z_CR_INFO_DH_PARAMETERS, dh_parameters().get()));
    } else {
      must(set(generator, Z_CR_INFO_KEY_BITS, run.bits));
      must(set(generator, Z_CR_INFO_NUM_PRIMES, run.primes));
    }

    const Key key = make_key(dsa ? Z_PKEY_TYPE_DSA : dh ? Z_PKEY_TYPE_DH : Z_PKEY_TYPE_RSA);
    Z_PKEY* filled = key.get();
    honest = key->context->method;
    Z_PKEY_METHOD marked = *honest;
    marked.get_info = [](Z_PKEY* target, int32_t info, void* out) {
      // The status alone is the answer here; nothing is written to the output.
      return info == Z_PKEY_RSA_NOT_X931 ? Z_OK : honest->get_info(target, info, out);
    };
    if (run.not_x931) key->context->method = &marked;
    // The exchange hands out the old pointer in both cases and puts back either the same one or
    // null, so the restoring line below needs no condition.
    Z_CR* const shared =
        std::exchange(context->default_random, with_default_random ? context->default_random : nullptr);
    Z_STATUS status = Z_OK;
    std::vector<Made::Object> objects;
    {
      // Starts after the generator, its random object and the key exist, so none of them is
      // recorded. The inner scope ends the recording before anything else is restored, and the
      // list is copied out while the recorder still lives.
      const Made made(context);
      status = (of_keys ? Z_CR_generate_key : Z_CR_generate_parameter)(generator.get(), &filled);
      objects = made.objects();
    }
    context->default_random = shared;
    key->context->method = honest;
    // A failure is raised only now, with the tables and the default random object back in place
    // for whatever runs next.
    must(status);
    return objects;
  }
};

TEST_F(Gate, LetsEveryRowDoItsWork) {
  for (const Row& row : rows()) {
    // This generation cannot succeed in the FIPS mode that the fixture starts in: it ends in
    // Z_ERR_FAILED, as a test below expects.
    if (row.id == Z_CR_ID_DSA_FIPS186_3_PARAMETER_GENERATION) continue;
    EXPECT_NO_THROW(exercise(row)) << "type " << row.type << ", id " << row.id;
  }
}

TEST_F(Gate, RefusesAGeneratedKeyThatIsCorrupted) {
  // The second mode is the control: there the same corrupted key is accepted, so the refusal in
  // FIPS mode comes from the test of the pair and not from setting the field.
  for (const int32_t mode : {Z_FIPS140_MODE_FIPS, Z_FIPS140_MODE_NON_FIPS}) {
    ASSERT_OK(set_module(Z_FIPS140_INFO_MODE, mode));
    const bool tested = mode == Z_FIPS140_MODE_FIPS;
    // The pair-wise test's signing already refuses an RSA key that disagrees with itself. A DSA signature is made,
    // and does not verify.
    const Z_STATUS rsa_refused = tested ? Z_ERR_INTERNAL_ERROR : Z_OK;
    EXPECT_EQ(generate_corrupted(Z_CR_ID_RSA_KEY_GENERATION, Z_PKEY_TYPE_RSA, Z_PKEY_RSA_EXPONENT_P), rsa_refused);
    EXPECT_EQ(generate_corrupted(Z_CR_ID_RSA_KEY_GENERATION_VENDOR, Z_PKEY_TYPE_RSA, Z_PKEY_RSA_PUBLIC_EXPONENT),
              rsa_refused);
    EXPECT_EQ(generate_corrupted(Z_CR_ID_DSA_KEY_GENERATION, Z_PKEY_TYPE_DSA, Z_PKEY_DSA_PRIVATE),
              tested ? Z_ERR_FAILED : Z_OK);
  }
}

TEST_F(Gate, HasNoTestForFips186_3ParametersAndTheirLongerKeys) {
  const Data q = from_hex("ffffffff ffffffff ffffffff ffff16a2 e0b8f03e 13dd2945 5c5c2a3d");  // any 224-bit prime
  for (const int32_t mode : {Z_FIPS140_MODE_FIPS, Z_FIPS140_MODE_NON_FIPS}) {
    ASSERT_OK(set_module(Z_FIPS140_INFO_MODE, mode));
    const Key key = make_key(Z_PKEY_TYPE_DSA);
    Z_PKEY* filled = key.get();
    Object generator = make(Z_CR_TYPE_PARAMGEN, Z_CR_ID_DSA_FIPS186_3_PARAMETER_GENERATION);
    ASSERT_OK(Z_CR_generate_parameter_init(generator.get()));
    ASSERT_OK(set(generator, Z_CR_INFO_KEY_BITS, 1024));
    // The same key object goes on as the parameters of the next step, also in FIPS mode, where its
    // generation has just been refused.
    EXPECT_EQ(Z_CR_generate_parameter(generator.get(), &filled), mode == Z_FIPS140_MODE_FIPS ? Z_ERR_FAILED : Z_OK);

    generator = make(Z_CR_TYPE_KEYGEN, Z_CR_ID_DSA_KEY_GENERATION);
    ASSERT_OK(Z_CR_generate_key_init(generator.get()));
    ASSERT_OK(Z_CR_set_info(generator.get(), Z_CR_INFO_DSA_PARAMETERS, filled));
    // Given after the parameters, so that this q of 28 bytes is the last one the generator hears
    // of.
    ASSERT_OK(set(generator, Z_CR_INFO_DSA_Q, q));
    EXPECT_EQ(Z_CR_generate_key(generator.get(), &filled), mode == Z_FIPS140_MODE_FIPS ? Z_ERR_BAD_LENGTH : Z_OK);
  }
}

// RSA keys take the X9.31 signature where they have two primes and a size of ANSI X9.31: 1024 bits or more, in steps
// of 256. The random object of a check's own is made only where the context has no default one.
TEST_F(Gate, ChoosesTheObjectsOfEachCheck) {
  using Objects = std::vector<Made::Object>;
  const Made::Object own_random = {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM, Z_CR_SUB_NONE};
  // Lists the objects in the order of their creation, which the comparison at the end respects.
  // With encryption there are five, and without it, as for DSA, three.
  const auto pair_wise = [&](int32_t signature, int32_t encryption) {
    Objects objects = {
        own_random, {Z_CR_TYPE_SIGNATURE, signature, Z_CR_SUB_SIGN}, {Z_CR_TYPE_SIGNATURE, signature, Z_CR_SUB_VERIFY}};
    if (encryption != Z_CR_ID_UNKNOWN) {
      objects.emplace_back(Z_CR_TYPE_ASYM, encryption, Z_CR_SUB_PUB_ENC);
      objects.emplace_back(Z_CR_TYPE_ASYM, encryption, Z_CR_SUB_PRIV_DEC);
    }
    return objects;
  };
  const Objects x931 = pair_wise(Z_CR_ID_SHA1_RSA_X931, Z_CR_ID_RSA);
  const Objects pkcs1 = pair_wise(Z_CR_ID_SHA1_RSA, Z_CR_ID_RSA);
  const Objects dsa = pair_wise(Z_CR_ID_SHA1_DSA, Z_CR_ID_UNKNOWN);
  const Made::Object exchange = {Z_CR_TYPE_KEY_EXCHANGE, Z_CR_ID_KE_DH, Z_CR_SUB_NONE};
  // Parameters are tried by generating a key from them, and that key goes through the pair-wise
  // test in turn. So the key generator comes first and the whole DSA list follows.
  Objects dsa_parameters = {{Z_CR_TYPE_KEYGEN, Z_CR_ID_DSA_KEY_GENERATION, Z_CR_SUB_NONE}};
  dsa_parameters.insert(dsa_parameters.end(), dsa.begin(), dsa.end());

  // The RSA sizes sit around the rule: 1280 is 1024 + 256 and fits, 1152 is 1024 + 128 and misses
  // the step, 768 is a multiple of 256 but too small. Three primes or the mark on the key rule
  // X9.31 out at 1024 bits, and the vendor's generator does without it at that size.
  const std::pair<Generation, Objects> cases[] = {
      {{Z_CR_ID_RSA_KEY_GENERATION, 1024}, x931},
      {{Z_CR_ID_RSA_KEY_GENERATION, 1280}, x931},
      {{Z_CR_ID_RSA_KEY_GENERATION, 1024, 3}, pkcs1},
      {{Z_CR_ID_RSA_KEY_GENERATION, 1152}, pkcs1},
      {{Z_CR_ID_RSA_KEY_GENERATION, 768}, pkcs1},
      {{Z_CR_ID_RSA_KEY_GENERATION, 1024, 2, true}, pkcs1},
      {{Z_CR_ID_RSA_KEY_GENERATION_X931, 1024}, x931},
      {{Z_CR_ID_RSA_KEY_GENERATION_FIPS186_3, 1024}, x931},
      {{Z_CR_ID_RSA_KEY_GENERATION_VENDOR, 1024}, pkcs1},
      {{Z_CR_ID_DSA_KEY_GENERATION}, dsa},
      {{Z_CR_ID_DH_KEY_GENERATION}, {}},
      {{Z_CR_ID_DSA_PARAMETER_GENERATION, 512}, dsa_parameters},
      {{Z_CR_ID_DH_PARAMETER_GENERATION, 512}, {own_random, exchange, exchange}},
  };
  for (const bool with_default_random : {true, false}) {
    for (const auto& [run, objects] : cases) {
      SCOPED_TRACE(testing::Message() << "id " << run.id << ", " << run.bits << " bits, " << run.primes << " primes"
                                      << (run.not_x931 ? ", not for X9.31" : "")
                                      << (with_default_random ? "" : ", no default random object"));
      Objects expected = objects;
      // Drops every entry equal in type, id and flags, wherever it stands: for DSA parameters it
      // is the second, not the first.
      if (with_default_random) std::erase(expected, own_random);
      EXPECT_EQ(made_by_checks(run, with_default_random), expected);
    }
  }
}

}  // namespace
}  // namespace velm::test
