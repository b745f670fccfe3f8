#!/usr/bin/python3
"""Writes the answers of the Dual EC DRBG's known-answer test, from a plain model of SP 800-90A (2012), 10.3.1."""

import hashlib
from itertools import product
from pathlib import Path

from curve_model import CURVES

OUTPUT = Path(__file__).resolve().parent.parent / "src/random/dual_ec_answers.h"
STRENGTHS = {256: 128, 384: 192, 521: 256}
BLOCK_SIZES = {256: 30, 384: 46, 521: 63}
INPUT = b"\x5a"
STARTING_STATE = bytes(range(1, 67))  # its first byte keeps it below 2^521
PER_LINE = 16


def hash_df(data, bits):
    blocks = (hashlib.sha256(bytes([i]) + bits.to_bytes(4, "big") + data).digest() for i in range(1, bits // 256 + 2))
    stream = b"".join(blocks)
    return int.from_bytes(stream, "big") >> (8 * len(stream) - bits)


def test_entropy(wanted_bits, size):
    return bytes([wanted_bits % 256]) + bytes(size - 1)


class DualEc:
    def __init__(self, curve, personalisation=b""):
        self.curve = curve
        strength = STRENGTHS[curve.bits]
        self.entropy = test_entropy(strength, strength // 8)
        nonce = test_entropy(strength // 16, strength // 16)
        self.s = hash_df(self.entropy + nonce + personalisation, curve.bits)

    def state(self):
        return self.s.to_bytes(self.curve.size, "big")

    def generate(self, size, additional_input, prediction_resistance):
        curve = self.curve
        if prediction_resistance:
            padded = (self.s << -curve.bits % 8).to_bytes(curve.size, "big")
            self.s = hash_df(padded + self.entropy + additional_input, curve.bits)
        elif additional_input:
            self.s ^= hash_df(additional_input, curve.bits)
        output = b""
        while len(output) < size:
            self.s = curve.multiply(self.s, curve.g)[0]
            output += curve.multiply(self.s, curve.q)[0].to_bytes(curve.size, "big")[-BLOCK_SIZES[curve.bits] :]
        self.s = curve.multiply(self.s, curve.g)[0]
        return output[:size]


def array(name, data):
    lines = ("   " + "".join(f" 0x{b:02x}," for b in data[i : i + PER_LINE]) for i in range(0, len(data), PER_LINE))
    return f"inline constexpr uint8_t {name}[] = {{\n" + "\n".join(lines) + "\n};\n"


def row(curve, *fields):
    return f"    {{Z_RAND_METH_ecdrbg_p{curve.bits}, {', '.join(fields)}}},\n"


def main():
    arrays = array("kInput", INPUT) + array("kStartingState", STARTING_STATE)
    instantiations = generations = ""
    for curve, data in product(CURVES, (b"", INPUT)):
        name = f"kP{curve.bits}{'Personalised' if data else 'Instantiated'}State"
        arrays += array(name, DualEc(curve, data).state())
        instantiations += row(curve, "kInput" if data else "{}", name)

    for curve, resistant, data in product(CURVES, (False, True), (b"", INPUT)):
        name = f"kP{curve.bits}{'Resistant' if resistant else 'Plain'}{'WithInput' if data else ''}"
        drbg = DualEc(curve)
        drbg.s = int.from_bytes(STARTING_STATE[: curve.size], "big")
        two_blocks = curve.bits == 256 and resistant and not data
        arrays += array(name + "Output", drbg.generate(32 if two_blocks else BLOCK_SIZES[curve.bits], data, resistant))
        arrays += array(name + "State", drbg.state())
        generations += row(curve, str(resistant).lower(), "kInput" if data else "{}", name + "State", name + "Output")

    OUTPUT.write_text(f"""\
// Made by tools/{Path(__file__).name}. The digest is SHA-256 and the entropy that of the test source.
#pragma once

#include "random/methods.h"

namespace velm::dual_ec_answers {{

struct Instantiation {{
  const Z_RAND_METH* (*method)();
  Bytes personalisation;
  Bytes state;
}};

// One request, from as much of kStartingState as the curve takes.
struct Generation {{
  const Z_RAND_METH* (*method)();
  bool prediction_resistance;
  Bytes additional_input;
  Bytes state;
  Bytes output;
}};

// clang-format off
{arrays}
inline constexpr Instantiation kInstantiations[] = {{
{instantiations}}};

inline constexpr Generation kGenerations[] = {{
{generations}}};
// clang-format on

}}  // namespace velm::dual_ec_answers
""")


if __name__ == "__main__":
    main()
