/* Information ids of random objects, in the manner of info.h.
 *
 *   Z_CR_ID_RANDOM, _Z_RAND    a front of the default generator: FIPS 186-2, or Dual EC if the host asks for it
 *   _GLOBAL                    a front of the crypto context's default random object
 *   _FIPS186, _FIPS186_MODQ    FIPS 186-2, appendix 3.1. The first bytes of seed become the key, the later ones XSEED.
 *                              Missing key bytes are gathered from the system before the first output.
 *   _HMAC_SHA1 to _HMAC_SHA512 SP 800-90A HMAC_DRBG, instantiated when made. A request takes at most 65536 bytes;
 *                              buffered (Z_CR_DRBG_BUFFERED), 65535 with SHA-256 and SHA-512, 65519 with SHA-1,
 *                              SHA-224 and SHA-384. A longer one is Z_ERR_FAILED.
 *   _EC, _EC_MODQ              SP 800-90A (2012) Dual_EC_DRBG, also instantiated when made. NIST has withdrawn it,
 *                              because whoever chose its point Q may be able to predict its output. Use it only where
 *                              a peer demands it.
 *   _ENTROPY, _MD5             digests of a state. They gather nothing by themselves: seed them first.
 *   _HASH_DF                   Hash_df of what was seeded since the last request; Z_ERR_FAILED if nothing was
 *   _OTP                       a one-time pad: each byte that was seeded is served once
 *   _OLD                       the caller's own functions
 *
 * A front serves the ids of the object behind it. No generator notices a fork: seed the child. Byte strings and
 * records that are said to be held are not copied, and must stay as they are for as long as the object may use them.
 * Set an object up before sharing it; seeding, generating and Z_CR_INFO_GATHER_ENTROPY are safe among threads.
 */
#ifndef VELM_RANDOM_INFO_H
#define VELM_RANDOM_INFO_H

#include <velm/base.h>
#include <velm/info.h>

VELM_BEGIN_API

enum {
  /* Every generator. Z_CR_INFO_METHOD_NAME names its mechanism, and a get of Z_CR_INFO_RANDOM_OLD gives its Z_CR*. */

  /* set itself: const char*, a path. Seeds with the file's status record and its first 1024 bytes. Z_ERR_FAILED if
   * it cannot be read. A pad takes the content alone. FIPS 186-2 first gathers its missing key bytes; with the
   * gathering off, the status record, which is easy to guess, becomes the key. */
  Z_CR_INFO_SEED_FILE = 51,

  /* FIPS 186-2, HMAC, Dual EC and _ENTROPY. */

  /* set: int32_t, a Z_CR_SOURCES_*. Seeds with fresh entropy. The value chooses the sources of an object that has
   * none yet. */
  Z_CR_INFO_ADD_ENTROPY = 50,
  /* get, set itself: const Z_CR_ENTROPY_CALLBACK*, held. Becomes the only source of entropy. */
  Z_CR_INFO_ENTROPY_CALLBACK = 100,

  /* FIPS 186-2 and the pad. HMAC and Dual EC merely keep the first two. */

  /* get, set: int32_t, 20 to 64 bytes. FIPS 186-2: the key's length, 40 at first; a set starts the keying again.
   * Pad: the block of the continuous test, 64 until set. */
  Z_CR_INFO_RANDOM_BLOCK_SIZE = 54,
  /* get, set: uint32_t flag. FIPS 186-2 gathers missing key bytes when it is set, and before each request while it
   * stays so. It is set at first. */
  Z_CR_INFO_GATHER_ENTROPY = 56,
  /* get, set: uint32_t, a Z_CR_TEST_*: the test that no output block repeats the one before. A pad
   * whose test has failed serves nothing until the test is set off or on. */
  Z_CR_INFO_CONTINUOUS_TEST = 58,
  /* set: any value. FIPS 186-2 starts the keying again; a pad is discarded. */
  Z_CR_INFO_RANDOM_RESET = 59,

  /* FIPS 186-2. */

  /* get, set: uint32_t, a Z_CR_TEST_*: the test that XSEED differs from the key. */
  Z_CR_INFO_KEY_TEST = 57,
  /* set: uint32_t flag. While it is set no entropy is gathered, not even for Z_CR_INFO_ADD_ENTROPY. */
  Z_CR_INFO_NO_ENTROPY = 10002,

  /* _FIPS186_MODQ and _EC_MODQ. */

  /* get, set: Z_ITEM, q big-endian; a get gives back the item that was set. A request must then be at least as long
   * as q. It yields one number below q, right-aligned in the whole request, and reports the length of q. */
  Z_CR_INFO_RANDOM_MODULUS = 60,

  /* HMAC and Dual EC. After a failed instantiation there is no output until one succeeds. */

  /* get, set: Z_CR_HMAC_DRBG_PARAMETERS or Z_CR_EC_DRBG_PARAMETERS. A set instantiates afresh. */
  Z_CR_INFO_DRBG_PARAMETERS = 65,
  /* get, set: int32_t, bits of entropy for later reseeds: from 1 up to the generator's own, else Z_ERR_FAILED. */
  Z_CR_INFO_DRBG_STRENGTH = 69,
  /* get, set: uint32_t, a Z_CR_DRBG_*. HMAC starts with prediction resistance, Dual EC buffered. */
  Z_CR_INFO_PREDICTION_RESISTANCE = 70,
  /* get, set: uint32_t, a Z_CR_ENTROPY_*, of which HMAC refuses _KEEP here. A set instantiates afresh. */
  Z_CR_INFO_ENTROPY_MODE = 71,
  /* set: any value. Runs the mechanism's known-answer test. A failure puts the generator out of service. */
  Z_CR_INFO_DRBG_SELF_TEST = 77,
  /* set: any value. Drops buffered output. */
  Z_CR_INFO_DRBG_FLUSH = 90,
  /* set: Z_ITEM, held; one of no bytes withdraws it. Dual EC takes up to 1024 bytes, for the next request. HMAC
   * applies it to every request up to the next reseed that a request makes. An instantiation takes it as its
   * personalisation. */
  Z_CR_INFO_ADDITIONAL_INPUT = 117,

  /* _ENTROPY and _HASH_DF. */

  /* set: int32_t, a digest's algorithm id; SHA-1 at first. */
  Z_CR_INFO_RANDOM_DIGEST = 89,

  /* The pad. A request that the pad cannot fill is Z_ERR_FAILED; with the continuous test off it is served in part. */

  /* set: uint32_t flag. While it is set, seeds and requests go to the generator below and are not tested. */
  Z_CR_INFO_PAD_BYPASS = 62,
  /* set itself: Z_CR*, a random object that must outlive its use here. Z_ERR_BAD_VALUE if it leads back to this one.
   * A FIPS 186-2 generator must have its key by then, which a set of Z_CR_INFO_GATHER_ENTROPY sees to. */
  Z_CR_INFO_PAD_GENERATOR = 63,
  /* get: uint32_t, bytes drawn from the pad and the generator. The continuous test draws whole blocks. */
  Z_CR_INFO_PAD_BYTES_SERVED = 10001,

  /* _OLD is given its functions with a set of Z_CR_INFO_RANDOM_OLD itself: Z_CR_RANDOM_CALLBACKS*, held. Without
   * them every request is Z_ERR_INTERNAL_ERROR. */

  /* The system generator, which no algorithm id reaches. */

  /* get, set itself: Z_CR_SYSTEM_ENTROPY_FUNC, which serves Z_CR_INFO_ADD_ENTROPY. */
  Z_CR_INFO_SYSTEM_ENTROPY = 52
};

/* The fast sources are /dev/urandom, the clock and the entropy file, and are asked for 128 bits. The strong ones add
 * process and memory statistics and are asked for 256. The file is "entropy" in the working directory, or the path in
 * the environment variable Z_RAND_ENV_ENTROPY_FILE; it is optional, and read once in a process. */
enum { Z_CR_SOURCES_FAST = 1, Z_CR_SOURCES_STRONG = 2 };

enum { Z_CR_TEST_OFF = 0, Z_CR_TEST_ON = 1, Z_CR_TEST_FORCE_FAILURE = 2 };

enum {
  Z_CR_DRBG_UNBUFFERED = 0,           /* each request is one generate call of the standard */
  Z_CR_DRBG_PREDICTION_RESISTANT = 1, /* the same, after a reseed */
  Z_CR_DRBG_BUFFERED = 16             /* requests are served from whole blocks, made ahead; a refill makes the whole
                                         blocks in the request and one more */
};

enum {
  Z_CR_ENTROPY_STRONG = 0,
  Z_CR_ENTROPY_TEST = 1, /* a fixed pattern, so the output is known to all; Dual EC then refuses seeds */
  Z_CR_ENTROPY_KEEP = 2  /* the source in use, such as a Z_CR_ENTROPY_CALLBACK */
};

typedef struct Z_CR_HMAC_DRBG_PARAMETERS {
  uint32_t prediction_resistance; /* a Z_CR_DRBG_* */
  uint32_t personalisation_length;
  const uint8_t* personalisation;
  uint32_t entropy_mode; /* a Z_CR_ENTROPY_* */
} Z_CR_HMAC_DRBG_PARAMETERS;

/* A set leaves the generator Z_CR_DRBG_BUFFERED. At first: 128, 1, no personalisation, SHA-256, strong entropy. */
typedef struct Z_CR_EC_DRBG_PARAMETERS {
  int32_t strength;                /* up to 128 bits P-256, up to 192 P-384, up to 256 P-521 */
  uint32_t flag;                   /* kept for a get, and without effect */
  uint32_t personalisation_length; /* at most 1024 */
  const uint8_t* personalisation;
  uint32_t reserved;
  int32_t digest;        /* algorithm id */
  uint32_t entropy_mode; /* a Z_CR_ENTROPY_* */
} Z_CR_EC_DRBG_PARAMETERS;

/* The function writes between 1 and `room` bytes, their count and the bits of entropy in them, and answers 0; any other
 * answer fails the operation, and so do too few bytes for the generator's strength. `wanted` equals `room`. It runs
 * under the module's locks and must not call the module. */
typedef struct Z_CR_ENTROPY_CALLBACK {
  int32_t (*function)(void* argument, uint8_t* out, uint32_t wanted, uint32_t room, uint32_t* length, uint32_t* bits);
  void* argument;
} Z_CR_ENTROPY_CALLBACK;

/* May be the start of a larger record of the caller's. `bytes` answers how many it wrote; both answer -1 for a failure.
 * They run under the module's locks and must not call the module. */
typedef struct Z_CR_RANDOM_CALLBACKS {
  int32_t (*bytes)(struct Z_CR_RANDOM_CALLBACKS* record, uint8_t* out, uint32_t length);
  int32_t (*seed)(struct Z_CR_RANDOM_CALLBACKS* record, const uint8_t* seed, uint32_t length);
} Z_CR_RANDOM_CALLBACKS;

/* Fills all of out. */
typedef void (*Z_CR_SYSTEM_ENTROPY_FUNC)(uint8_t* out, uint32_t length);

VELM_END_API

#endif
