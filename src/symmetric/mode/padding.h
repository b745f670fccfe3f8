// What becomes of the last bytes of a message in ECB and CBC.
#pragma once

#include "symmetric/cipher/context.h"

namespace velm {

struct Z_RAND_CTX;

inline constexpr size_t kMaxCipherBlockSize = 16;

// Runs `held`, the end of the message, through a keyed context in its direction. `out` is the room that is left, and a
// hook that finds it too small has changed nothing. Given no data at `out`, a hook only answers in *written the room
// that it needs, and changes nothing: a decryption then reads the padding of the last block of `held` as the context
// would decrypt it next. Wrong padding asks for the least room, so that the run reports it.
using PaddingFunction = LayerStatus(Z1_CIPH_CTX& ctx, MutableBytes out, uint32_t* written, Bytes held,
                                    Z_RAND_CTX* random);

// RFC 8018, 6.1.1: n bytes of the value n. Wrong padding is kBadData.
PaddingFunction Z1_CIPH_CTX_pkcs5_padding;

// n - 1 bytes from `random`, then the value n. It is for CBC only.
PaddingFunction Z1_CIPH_CTX_iso10126_padding;

// CBC-CS3 of the addendum to SP 800-38A, which needs more than one block and adds nothing.
PaddingFunction Z1_CIPH_CTX_cts_padding;

}  // namespace velm
