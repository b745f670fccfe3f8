#!/usr/bin/python3
"""Writes the vectors of tests/pkalg/rsa, worked out from RFC 8017 and FIPS 186-3 with Python's integers."""

import hashlib
import itertools
import math
import random
from pathlib import Path

FOLDER = Path(__file__).resolve().parent.parent / "tests/pkalg/rsa"
WITNESSES = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37]

rng = random.Random(8017)


def write(name, sections):
    lines = [f"# Made by tools/{Path(__file__).name}."]
    for section, cases in sections.items():
        lines += ["", f"[{section}]"]
        for case in cases:
            lines += [""] + [f"{field} = {value}".rstrip() for field, value in case.items()]
    (FOLDER / name).write_text("\n".join(lines) + "\n")


def in_hex(**values):
    return {name: value.hex() if isinstance(value, bytes) else f"{value:x}" for name, value in values.items()}


class Stream:
    """The generator of the tests."""

    def __init__(self, state):
        self.state = state

    def byte(self):
        self.state = (self.state * 1664525 + 1013904223) % 2**32
        return self.state >> 24

    def bytes(self, count):
        return bytes(self.byte() for _ in range(count))

    def number(self, bits):
        return int.from_bytes(self.bytes(-(-bits // 8)), "big")


def is_prime(n):
    return all(n % w for w in WITNESSES) and all(pow(w, n - 1, n) == 1 for w in WITNESSES)


def first_prime(start, step, e=1):
    return next(n for n in itertools.count(start, step) if math.gcd(n - 1, e) == 1 and is_prime(n))


def key_fields(primes, e):
    """The numbers of a key, in the order of their items."""
    d = pow(e, -1, math.lcm(*(p - 1 for p in primes)))
    fields = in_hex(N=math.prod(primes), E=e, D=d)
    for i, p in enumerate(primes):
        fields |= in_hex(**{f"Prime{i}": p, f"Exponent{i}": d % (p - 1)})
        if i:
            fields |= in_hex(**{f"Coefficient{i}": pow(math.prod(primes[:i]), -1, p)})
    return fields


def power_cases():
    # Uneven primes, in either order, make the differences of Garner's method negative by more than one prime.
    for sizes, e in [((512, 512), 65537), ((64, 64), 3), ((200, 70), 3), ((70, 200), 17), ((171, 171, 171), 65537)]:
        primes = [first_prime(rng.getrandbits(bits) | 3 << bits - 2 | 1, 2, e) for bits in sizes]
        n = math.prod(primes)
        plain = [0, 1, n - 1, primes[0], rng.randrange(n >> 16), rng.randrange(n)]
        yield key_fields(primes, e) | {
            "Plain": " ".join(f"{m:x}" for m in plain),
            "Cipher": " ".join(f"{pow(m, e, n):x}" for m in plain),
        }


def blinding_cases(key):
    """What blinding derives from a given base A while it decrypts one number twice: its factors A^e and 1 / A after
    each squaring, and the blinded numbers that go into and come out of the private exponentiation."""
    n, e, d = (int(key[name], 16) for name in ("N", "E", "D"))
    base = int.from_bytes(b"blinding" * 8, "big") % n
    cipher = n // 3
    factor, inverse, blinded = pow(base, e, n), pow(base, -1, n), []
    factors, inverses = [factor], [inverse]
    for _ in range(2):
        blinded += [cipher * factor % n, pow(cipher * factor, d, n)]
        factor, inverse = factor * factor % n, inverse * inverse % n
        factors.append(factor)
        inverses.append(inverse)
    yield {"N": key["N"]} | in_hex(Base=base, Cipher=cipher, Plain=pow(cipher, d, n)) | {
        "Derived": " ".join(f"{value:x}" for value in factors + inverses + blinded)
    }


def prime_on_auxiliaries(stream, bits, first_bits, e):
    p1, p2 = (first_prime(stream.number(size) % 2**size | 1 << size - 1 | 1, 2) for size in (first_bits, 101))
    start = stream.number(bits) >> -bits % 8 | 1 << bits - 1
    if start >> bits - 32 <= 0xB504F333:
        start |= 1 << bits - 2
    residue = pow(p2, -1, 2 * p1) * p2 - pow(2 * p1, -1, p2) * 2 * p1
    return first_prime(start + (residue - start) % (2 * p1 * p2), 2 * p1 * p2, e)


def generation_cases(settings):
    for seed, (bits, strength, e) in enumerate(settings):
        stream = Stream(seed)
        p, q = (prime_on_auxiliaries(stream, size, strength + 21, e) for size in (bits // 2, bits - bits // 2))
        yield {"Seed": seed, "Bits": bits, "Strength": strength} | key_fields([q, p], e)


def digest(name, data):
    return hashlib.new(name, data).digest()


def masked(name, data, seed):
    mask = b"".join(digest(name, seed + counter.to_bytes(4, "big")) for counter in range(len(data)))
    return bytes(a ^ b for a, b in zip(data, mask))


def oaep_case(what, length, tail, message=None, digests=("sha1", "sha1"), label=b"", signed_label=None, first=0):
    """A block whose data block ends with `tail`. Without a message it is malformed."""
    label_hash = digest(digests[0], label if signed_label is None else signed_label)
    seed = Stream(0).bytes(len(label_hash))
    data = masked(digests[1], label_hash + tail.rjust(length - 2 * len(seed) - 1, b"\0"), seed)
    block = bytes([first]) + masked(digests[1], seed, data) + data
    case = {"Case": what, "LabelDigest": digests[0], "MaskDigest": digests[1]} | in_hex(Label=label, Block=block)
    return case | ({} if message is None else in_hex(Message=message))


def oaep_cases():
    for what, length, message in [("least", 42, b""), ("empty", 64, b""), ("full", 64, bytes(range(22)))]:
        yield oaep_case(what, length, b"\1" + message, message)
    yield oaep_case("message like padding", 64, b"\1\0\0\1\2", b"\0\0\1\2")
    yield oaep_case("longer label digest", 70, b"\1ab", b"ab", ("sha256", "sha1"), b"label")
    yield oaep_case("longer mask digest", 70, b"\1ab", b"ab", ("sha1", "sha512"), b"label")
    yield oaep_case("first byte", 64, b"\1ab", first=1)
    yield oaep_case("other label", 64, b"\1ab", signed_label=b"other")
    yield oaep_case("no separator", 64, b"")
    yield oaep_case("no separator in the least block", 42, b"")
    yield oaep_case("other separator", 64, b"\2ab")
    yield oaep_case("byte before the separator", 64, b"\x80\0\1ab")


def pss_case(what, bits, salt_length, name="sha1", separator=b"\1", trailer=b"\xbc", top=0, other_hash=False):
    message_hash = digest(name, what.encode())
    salt = Stream(0).bytes(salt_length)
    hashed = digest(name, bytes(8) + (bytes(len(message_hash)) if other_hash else message_hash) + salt)
    data = (separator + salt).rjust(-(-(bits - 1) // 8) - len(hashed) - 1, b"\0")
    number = int.from_bytes(masked(name, data, hashed) + hashed + trailer, "big") % 2 ** (bits - 1) | top << bits - 1
    valid = (separator, trailer, top, other_hash) == (b"\1", b"\xbc", 0, False)
    case = {"Case": what, "Bits": bits, "Digest": name, "SaltLength": salt_length, "Valid": int(valid)}
    return case | in_hex(Hash=message_hash, Block=number.to_bytes(-(-bits // 8), "big"))


def pss_cases():
    for bits in (512, 513, 514):
        yield pss_case("usual", bits, 20)
        yield pss_case("bit above the message", bits, 20, top=1)
    yield pss_case("no salt", 512, 0)
    yield pss_case("longest salt", 512, 30, "sha256")
    yield pss_case("least modulus", 170, 0)
    yield pss_case("trailer", 512, 20, trailer=b"\xcc")
    yield pss_case("other separator", 512, 20, separator=b"\2")
    yield pss_case("all zero", 512, 0, separator=b"")
    yield pss_case("other hash", 512, 20, other_hash=True)


def main():
    x931 = generation_cases([(512, 80, 3), (515, 80, 65537), (1024, 80, 2**40 + 15)])
    fips = generation_cases([(1024, 112, 65537)])
    powers = list(power_cases())
    blinding = blinding_cases(powers[0])
    write("keys.rsp", {"powers": powers, "x931": x931, "fips186-3": fips, "blinding": blinding})
    write("blocks.rsp", {"oaep": oaep_cases(), "pss": pss_cases()})


if __name__ == "__main__":
    main()
