#!/usr/bin/python3
"""Writes the known answers of the HMAC DRBG's health test, from a model of SP 800-90, 10.1.2."""

import hmac
from hashlib import new as new_hash
from pathlib import Path

OUTPUT = Path(__file__).resolve().parent.parent / "src/random/hmac_drbg_vectors.h"
STRENGTHS = [(112, "sha1"), (128, "sha1"), (192, "sha224"), (256, "sha256")]
PERSONALISATION = bytes.fromhex("5aa5")
ADDITIONAL_INPUT = bytes.fromhex("c3")


def test_entropy(wanted, size):
    return bytes([wanted % 256]).ljust(size, b"\0")


class Drbg:
    def __init__(self, strength, digest):
        self.strength = strength
        self.digest = digest
        self.outlen = new_hash(digest).digest_size
        self.k = b"\0" * self.outlen
        self.v = b"\1" * self.outlen

    def mac(self, message):
        return hmac.digest(self.k, message, self.digest)

    def update(self, data):
        for separator in [b"\0", b"\1"] if data else [b"\0"]:
            self.k = self.mac(self.v + separator + data)
            self.v = self.mac(self.v)

    def entropy_input(self):
        return test_entropy(self.strength, self.strength // 8)

    def instantiate(self, personalisation):
        size = self.strength // 16
        self.update(self.entropy_input() + test_entropy(size, size) + personalisation)

    def generate(self, size, data, prediction_resistance):
        if prediction_resistance:
            self.update(self.entropy_input() + data)
            data = b""
        if data:
            self.update(data)
        output = b""
        while len(output) < size:
            self.v = self.mac(self.v)
            output += self.v
        self.update(data)
        return output[:size]


def row(drbg, prediction_resistance=False, **strings):
    fields = [f".strength = {drbg.strength}", f".digest = Z1_DGST_METH_{drbg.digest}_fast"]
    if prediction_resistance:
        fields.append(".prediction_resistance = true")
    fields += [f'.{name} = "{value.hex()}"_hex' for name, value in strings.items() if value]
    return "    {" + ",\n     ".join(fields) + "},"


def instantiate_rows():
    for personalisation in [b"", PERSONALISATION]:
        for strength, digest in STRENGTHS:
            drbg = Drbg(strength, digest)
            drbg.instantiate(personalisation)
            yield row(drbg, input=personalisation, key=drbg.k, value=drbg.v)


def generate_rows():
    for strength, digest in STRENGTHS:
        for data in [b"", ADDITIONAL_INPUT]:
            for resistant in [False, True]:
                drbg = Drbg(strength, digest)
                output = drbg.generate(20 if data and not resistant else drbg.outlen, data, resistant)
                yield row(drbg, resistant, input=data, key=drbg.k, value=drbg.v, output=output)


def main():
    instantiate = "\n".join(instantiate_rows())
    generate = "\n".join(generate_rows())
    OUTPUT.write_text(f"""\
// Made by tools/{Path(__file__).name}.
#pragma once

#include "common/support/hex.h"
#include "symmetric/digest/methods.h"

namespace velm {{

// K and V after one operation, whose entropy is the test pattern.
struct HmacDrbgVector {{
  int32_t strength;
  const Z1_DGST_METH* (*digest)();
  bool prediction_resistance;
  Bytes input;  // personalisation or additional input
  Bytes key;
  Bytes value;
  Bytes output;
}};

inline constexpr HmacDrbgVector kHmacInstantiateVectors[] = {{
{instantiate}
}};

// These start from K = 00...00 and V = 01...01.
inline constexpr HmacDrbgVector kHmacGenerateVectors[] = {{
{generate}
}};

}}  // namespace velm
""")


if __name__ == "__main__":
    main()
