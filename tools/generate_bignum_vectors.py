#!/usr/bin/python3
"""Writes the vectors of tests/bignum, worked out with Python's integers."""

import itertools
import math
import random
from pathlib import Path

FOLDER = Path(__file__).resolve().parent.parent / "tests/bignum"
WORD = 1 << 32
EDGE_WORDS = [0, 1, WORD // 2 - 1, WORD // 2, WORD - 2, WORD - 1]
SMALL_PRIMES = [n for n in range(2, 2000) if all(n % d for d in range(2, math.isqrt(n) + 1))]

rng = random.Random(440)


def write(name, sections):
    lines = [f"# Made by tools/{Path(__file__).name}."]
    for section, cases in sections.items():
        lines += ["", f"[{section}]"]
        for case in cases:
            lines += [""] + [f"{field} = {value}" for field, value in case.items()]
    (FOLDER / name).write_text("\n".join(lines) + "\n")


def in_hex(**numbers):
    return {name: f"{value:x}" for name, value in numbers.items()}


def arbitrary(words):
    return rng.randrange(WORD ** (words - 1), WORD**words)


def edgy(words):
    """A number whose words provoke long carries."""
    return sum(rng.choice(EDGE_WORDS[i == words - 1 :]) * WORD**i for i in range(words))


def needs_adding_back(a, d):
    """Whether a quotient word estimated from three words by two is one too large."""
    shift = -d.bit_length() % 32
    a, d = a << shift, d << shift
    below = WORD ** (d.bit_length() // 32 - 2)
    windows = [(a // WORD**i) % (d * WORD) for i in range(a.bit_length() // 32)]
    return any(min(w // below // (d // below), WORD - 1) > w // d for w in windows)


def jacobi(a, n):
    """From the definition where n is small enough to factor, else by reciprocity."""
    if n == 1:
        return 1
    if p := next((p for p in SMALL_PRIMES if n % p == 0), None):
        return ((pow(a, (p - 1) // 2, p) + 1) % p - 1) * jacobi(a, n // p)
    a %= n
    if a == 0:
        return 0
    if a % 2 == 0:
        return jacobi(a // 2, n) * (1 if n % 8 in (1, 7) else -1)
    return jacobi(n, a) * (-1 if a % 4 == n % 4 == 3 else 1)


def signed_cases():
    pairs = [(0, 0), (0, 5), (5, 0), (-7, 2), (7, -2), (3, 5), (-5, 3), (-1, 1), (-6, -3), (2**95, 2**63 + 15 * 2**28)]
    pairs += [(WORD**n - 1, b) for n in (1, 2, 5) for b in (1, WORD**n - 1, 1 - WORD**n)]
    pairs += [(WORD**3, 1), (1, -(WORD**4))]
    for na, nb in [(1, 1), (2, 1), (3, 2), (2, 3), (4, 4), (7, 3), (9, 8), (19, 17), (34, 16)]:
        pairs += [(rng.choice((1, -1)) * make(na), rng.choice((1, -1)) * make(nb)) for make in (arbitrary, edgy)]
    for na, nb in [(4, 3), (6, 3), (6, 4), (9, 5)]:
        attempts = ((edgy(na), edgy(nb)) for _ in itertools.count())
        pairs.append(next(pair for pair in attempts if needs_adding_back(*pair)))
    for a, b in pairs:
        case = in_hex(A=a, B=b, Sum=a + b, Difference=a - b, Product=a * b, Square=a * a, Gcd=math.gcd(a, b))
        if b:
            quotient = abs(a) // abs(b) * (1 if (a < 0) == (b < 0) else -1)
            case |= in_hex(Quotient=quotient, Remainder=a - quotient * b)
        yield case


def shift_cases():
    for words, bits in [(1, 0), (1, 1), (1, 32), (2, 31), (3, 32), (3, 33), (3, 95), (3, 96), (4, 200), (5, 70)]:
        a, sign = arbitrary(words), rng.choice((1, -1))
        yield {"Bits": bits} | in_hex(
            A=sign * a,
            Left=sign * (a << bits),
            Right=sign * (a >> bits),
            Masked=sign * (a % (1 << bits)),
            Set=sign * (a | 1 << bits),
            Cleared=sign * (a & ~(1 << bits)),
        )


def modular_cases():
    pairs = [(3, 7), (4, 8), (0, 7), (5, 1), (0, 1), (1, 2), (5, 21), (2, 7), (7, 21), (10, 7), (65537, 2**128)]
    pairs += [(arbitrary(na), arbitrary(nm) | odd) for na, nm in [(1, 3), (5, 2), (5, 5), (8, 9)] for odd in (0, 1, 1)]
    for a, m in pairs:
        case = in_hex(A=a, M=m)
        if math.gcd(a, m) == 1:
            case |= in_hex(Inverse=pow(a, -1, m))
        if m % 2:
            case["Jacobi"] = jacobi(a, m)
        yield case


def power_cases():
    triples = [(3, 4, 10), (3, 4, 7), (5, 3, 1), (14, 2, 7), (2, 2**300, WORD - 5), (3, 2**600 + 1, WORD**2 + 1)]
    triples += [(arbitrary(3), p, arbitrary(3) | 1) for p in (2, 3, 17, 65537, 2**64 + 1, 2**255, 2**256, 2**511 + 3)]
    triples += [(arbitrary(n + 1), arbitrary(n), arbitrary(n) & ~1) for n in (1, 2, 5, 16)]
    for bits in (480, 481, 512, 513, 992, 993, 1024, 1025, 2016, 2017, 2048, 2049, 3072):
        m = rng.getrandbits(bits) | 1 << (bits - 1) | 1
        triples.append((rng.getrandbits(bits + rng.choice((-40, 0, 40))), arbitrary(rng.choice((3, 7, 9))), m))
    for words in (16, 17, 32, 64):
        triples += [(WORD**words - 2, 65537, WORD**words - 1), (edgy(words), edgy(2), edgy(words) | 1)]
    for a, p, m in triples:
        yield in_hex(A=a, P=p, M=m, Power=pow(a, p, m))


def double_power_cases():
    for words in (3, 32):
        m, a1, a2, p1, p2 = arbitrary(words) | 1, arbitrary(words), arbitrary(words), arbitrary(5), arbitrary(5)
        yield in_hex(A1=a1, P1=p1, A2=a2, P2=p2, M=m, Product=pow(a1, p1, m) * pow(a2, p2, m) % m)


class Stream:
    """The generator of tests/bignum/prime_test.cpp."""

    def __init__(self, seed):
        self.state, self.drawn = seed, 0

    def number(self, size):
        value = 0
        for _ in range(size):
            self.state = (self.state * 1664525 + 1013904223) % WORD
            value = value << 8 | self.state >> 24
        self.drawn += size
        return value

    def bits(self, bits):
        return (self.number((bits + 7) // 8 + 1) >> 8) % (1 << bits)

    def passes(self, n, rounds):
        return all(is_strong_probable_prime(n, max(self.bits(n.bit_length() - 1), 2)) for _ in range(rounds))


def is_strong_probable_prime(n, base):
    twos = ((n - 1) & (1 - n)).bit_length() - 1
    return pow(base, n >> twos, n) == 1 or any(pow(base, (n - 1) >> i, n) == n - 1 for i in range(1, twos + 1))


def random_prime(stream, bits, table):
    while True:
        start = stream.bits(bits) | 3 << (bits - 2) | 1
        n = next(n for n in itertools.count(start, 2) if all(n % p > 1 for p in table[1:]))
        if n.bit_length() == bits and stream.passes(n, 5):
            return n


def x931_prime(stream, bits, table):
    start = stream.number((bits + 7) // 8) % (1 << bits) | 1 << (bits - 1) | 1
    rounds = {101: 27, 200: 18, 300: 12, 499: 10, 512: 8}[bits]
    return next(n for n in itertools.count(start, 2) if all(n % p for p in table[1:]) and stream.passes(n, rounds))


def search_cases(search, sizes):
    for seed, (bits, count) in enumerate(sizes):
        stream = Stream(seed)
        prime = search(stream, bits, SMALL_PRIMES[:count])
        yield {"Seed": seed, "Bits": bits, "Count": count} | in_hex(Prime=prime) | {"Drawn": stream.drawn}


def main():
    write("arithmetic.rsp", {"signed": signed_cases(), "shifts": shift_cases(), "modular": modular_cases()})
    write("powers.rsp", {"single": power_cases(), "double": double_power_cases()})
    # At the smallest sizes many candidates outgrow theirs.
    random_sizes = [(6, 4), (6, 4), (13, 256), (13, 256), (65, 4), (160, 256), (512, 300)]
    x931_sizes = [(101, 256), (200, 4), (300, 256), (499, 256), (512, 300)]
    searches = {"random": search_cases(random_prime, random_sizes), "x931": search_cases(x931_prime, x931_sizes)}
    write("searches.rsp", searches)


if __name__ == "__main__":
    main()
