#!/usr/bin/python3
"""Writes the table of small primes that the prime searches sieve by."""

from pathlib import Path

OUTPUT = Path(__file__).resolve().parent.parent / "src/bignum/small_primes.cpp"
COUNT = 6144
PER_LINE = 16
LIMIT = 1 << 16


def primes():
    composite = set()
    for n in range(2, LIMIT):
        if n not in composite:
            yield n
            composite.update(range(n * n, LIMIT, n))


def main():
    table = list(primes())[:COUNT]
    rows = "\n".join(
        "   " + "".join(f" {p:5}," for p in table[i : i + PER_LINE]) for i in range(0, COUNT, PER_LINE)
    )
    OUTPUT.write_text(f"""\
// Made by tools/{Path(__file__).name}.
#include "bignum/small_primes.h"

namespace velm {{

// clang-format off
constexpr std::array<uint16_t, {COUNT}> kSmallPrimes = {{
{rows}
}};
// clang-format on

}}  // namespace velm
""")


if __name__ == "__main__":
    main()
