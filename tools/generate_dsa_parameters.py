#!/usr/bin/python3
"""Writes tests/pkalg/dsa/parameters_186_3.rsp.

For each size and digest it takes NIST's FIPS 186-3 A.1.1.2 case with the lowest counter, which is the quickest to
repeat, and adds the generator of A.2.3 for index 1. NIST's own generators have other indices.
"""

import hashlib
import re
from pathlib import Path

SOURCE = Path("/usr/lib/python3/dist-packages/cryptography_vectors/asymmetric/DSA/FIPS_186-3/PQGGen.rsp")
TARGET = Path(__file__).resolve().parent.parent / "tests/pkalg/dsa/parameters_186_3.rsp"
CASE = r"P = (\w+)\s+Q = (\w+)\s+domain_parameter_seed = (\w+)\s+counter = (\d+)"


def generator(p, q, seed, digest):
    for count in range(1, 1 << 16):
        w = hashlib.new(digest, seed + b"ggen\x01" + count.to_bytes(2, "big")).digest()
        g = pow(int.from_bytes(w, "big"), (p - 1) // q, p)
        if g >= 2:
            return g
    raise ValueError("no generator")


def main():
    probable_primes = SOURCE.read_text().split("\n[A.")[1]
    lines = ["# Written by tools/generate_dsa_parameters.py.", ""]
    for l_bits, n_bits, sha, cases in re.findall(r"\[mod = L=(\d+), N=(\d+), SHA-(\d+)\]([^[]*)", probable_primes):
        p, q, seed, counter = min(re.findall(CASE, cases), key=lambda case: int(case[3]))
        g = generator(int(p, 16), int(q, 16), bytes.fromhex(seed), "sha" + sha)
        lines += [f"L = {l_bits}", f"N = {n_bits}", f"SHA = {sha}", f"Seed = {seed}", f"c = {counter}"]
        lines += [f"P = {p}", f"Q = {q}", f"G = {g:x}", ""]
    TARGET.write_text("\n".join(lines))


if __name__ == "__main__":
    main()
