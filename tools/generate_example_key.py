#!/usr/bin/python3
"""Writes examples/rsa_key.der, a 2048-bit RSAPrivateKey of PKCS #1 (RFC 8017, A.1.2) in DER, with Python's integers.

The key is for the example alone: its primes follow from a fixed seed, so it protects nothing."""

import itertools
import math
import random
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "examples/rsa_key.der"
WITNESSES = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53]
E = 65537

rng = random.Random(2048)


def is_prime(n):
    if n % 2 == 0:
        return n == 2
    d, s = n - 1, 0
    while d % 2 == 0:
        d, s = d // 2, s + 1
    for a in WITNESSES:
        x = pow(a, d, n)
        if x in (1, n - 1):
            continue
        if all(pow(x, 2 << r, n) != n - 1 for r in range(s - 1)):
            return False
    return True


def prime(bits):
    start = rng.getrandbits(bits) | 3 << bits - 2 | 1
    return next(n for n in itertools.count(start, 2) if math.gcd(n - 1, E) == 1 and is_prime(n))


def der_length(length):
    if length < 0x80:
        return bytes([length])
    octets = length.to_bytes((length.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(octets)]) + octets


def der_integer(value):
    content = value.to_bytes(value.bit_length() // 8 + 1, "big")  # a zero goes before a set top bit
    return b"\x02" + der_length(len(content)) + content


def main():
    p, q = prime(1024), prime(1024)
    if p < q:
        p, q = q, p
    d = pow(E, -1, math.lcm(p - 1, q - 1))
    fields = [0, p * q, E, d, p, q, d % (p - 1), d % (q - 1), pow(q, -1, p)]
    body = b"".join(der_integer(value) for value in fields)
    OUT.write_bytes(b"\x30" + der_length(len(body)) + body)


main()
