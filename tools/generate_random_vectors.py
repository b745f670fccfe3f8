#!/usr/bin/python3
"""Writes sequences of seeds and requests for the generators that have no published vectors, from models of them."""

import hashlib
import random
import struct
from pathlib import Path

OUTPUT = Path(__file__).resolve().parent.parent / "tests/random/generators.rsp"


class Model:
    def __init__(self, digest):
        self.hash = lambda data: hashlib.new(digest, data).digest()
        self.size = hashlib.new(digest).digest_size
        self.held = b""

    def generate(self, size):
        while len(self.held) < size:
            self.held += self.block()
        output, self.held = self.held[:size], self.held[size:]
        return output


class HashDf(Model):
    input = b""

    def seed(self, data):
        self.input += data

    def generate(self, size):
        output = b"".join(self.hash(struct.pack(">BI", i, 8 * size) + self.input) for i in range(1, 256))
        self.input = b""
        return output[:size]


class PoolRandom(Model):
    shared = bytearray(24)

    def __init__(self, digest):
        super().__init__(digest)
        self.pool = bytearray(24)
        self.count = 0

    def digest(self, data=b"", extra=b""):
        result = self.hash(data + self.pool + self.shared + struct.pack("<I", self.count) + extra)
        self.count += not extra
        return result

    def stir(self, noise):
        half = self.size // 2
        for i, byte in enumerate(noise):
            (self.pool if i < half else self.shared)[(self.count * half + i) % 24] ^= byte

    def seed(self, data):
        self.stir(self.digest(data))

    def generate(self, size):
        self.seed(bytes(size))
        output = b""
        while len(output) < size:
            block = self.digest()
            output += block[::-1]
            self.stir(self.digest(extra=block))
        return output[:size]


class DigestRandom(Model):
    state = 0
    seeds = 0
    material = None

    def state_bytes(self):
        return (self.state % 256**self.size).to_bytes(self.size, "big")

    def seed(self, data):
        self.seeds += 1
        if self.material is None:
            self.material = self.state_bytes() if self.seeds > 1 else b""
        self.material += data
        self.held = b""

    def block(self):
        if self.material is not None:
            self.state, self.material = int.from_bytes(self.hash(self.material), "big"), None
        output = self.hash(self.state_bytes())
        self.state += int.from_bytes(self.hash(b""), "big") | 1 if self.seeds > 1 else 1
        return output


# A positive number seeds so many bytes, a negative one requests them.
STEPS = [-16, -5, 7, -11, -30, 3, 70, -64, -1, 1, -100]
CASES = [
    ("hash_df", HashDf, [10, 6, -4, 1, -100, 200, -64]),
    ("md", PoolRandom, STEPS),
    ("dgst", DigestRandom, STEPS),
    ("dgst", DigestRandom, [20, 20, -50]),
]


def main():
    rng = random.Random(1)
    lines = [
        f"# Made by tools/{Path(__file__).name}.",
        "# The cases run in one process and in this order, for the sake of the shared pool.",
    ]
    for method, model, steps in CASES:
        for digest in ["md5", "sha1", "sha512"]:
            generator = model(digest)
            lines += ["", f"Method = {method}", f"Digest = {digest}"]
            for step in steps:
                if step > 0:
                    data = rng.randbytes(step)
                    generator.seed(data)
                    lines.append(f"Step = seed {data.hex()}")
                else:
                    lines.append(f"Step = draw {generator.generate(-step).hex()}")
    OUTPUT.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
