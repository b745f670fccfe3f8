#!/usr/bin/python3
"""Writes the vectors of the field and curve tests."""

import random
from itertools import combinations_with_replacement
from pathlib import Path

from curve_model import CURVES
from generate_curve_tables import WIDTHS

OUTPUT = Path(__file__).resolve().parent.parent / "tests/ec"
rng = random.Random(186)


def case(**fields):
    return "".join(f"{name} = {value:x}\n" for name, value in fields.items() if value is not None) + "\n"


def striped(bits):
    """Words of all ones or all zeros, which drive the carries of a reduction to their ends."""
    return sum(rng.choice((0, 0xFFFFFFFF)) << i for i in range(0, bits, 32)) % (1 << bits)


def field_cases(curve):
    p, largest = curve.p, (1 << curve.bits) - 1
    edges = sorted({0, 1, p - 1, p, min(p + 1, largest), largest})
    others = [1 << 64, 1 << (curve.bits - 1), rng.randrange(p)] + [striped(curve.bits) for _ in range(3)]
    for a in edges + others:
        inverse = pow(a, -1, p) if a % p else None
        yield case(A=a, Twice=2 * a % p, FourTimes=4 * a % p, Square=a * a % p, Half=a * pow(2, -1, p) % p,
                   LessOne=(a - 1) % p, Inverse=inverse)
    pairs = list(combinations_with_replacement(edges, 2)) + [(a, striped(curve.bits)) for a in others]
    for a, b in pairs:
        yield case(A=a, B=b, Sum=(a + b) % p, Difference=(a - b) % p, Reverse=(b - a) % p, Product=a * b % p)


def multiple_cases(curve):
    n, width = curve.n, WIDTHS[curve.bits]
    reach = 1 << (-(-curve.bits // width) * width)
    every_window = sum((i % (1 << width)) << (width * i) for i in range(curve.bits // width))
    scalars = [0, 1, 2, 3, 1 << width, n - 1, n, n + 1, n + 2, 2 * n, reach - 1, reach, every_window]
    for k in scalars + [rng.randrange(reach) for _ in range(4)]:
        (gx, gy), (qx, qy) = (curve.multiply(k, point) or (None, None) for point in (curve.g, curve.q))
        yield case(K=k, GX=gx, GY=gy, QX=qx, QY=qy)


# The comb shapes that no stored table has, as the curve test builds tables of them: (width, multipliers), three rows.
SHAPES = [(3, (1, 3, 4)), (2, (1,)), (6, (1, 3, 4, 5, 7, 9, 11, 12, 13, 15, 16, 17, 19, 20, 21, 23, 25, 27, 28, 29, 31)),
          (4, (1,))]
SHAPE_ROWS = 3


def shape_scalars(width, multipliers):
    """The multiples that the entries of such a table hold, and the scalars that the test multiplies by."""
    reach = 1 << (width * SHAPE_ROWS)
    entries = {e << (width * row) for row in range(SHAPE_ROWS) for e in multipliers} | {reach}
    return entries | {1, 2, reach // 2 - 1, reach - 1, 0x2D5 % reach, 0x3F % reach}


def shape_cases(curve):
    digits = 2 * curve.size
    for k in sorted(set().union(*(shape_scalars(*shape) for shape in SHAPES))):
        x, y = curve.multiply(k, curve.g)
        yield f"K = {k:x}\nGX = {x:0{digits}x}\nGY = {y:0{digits}x}\n\n"


def write(file, cases):
    sections = "".join(f"[P-{curve.bits}]\n\n" + "".join(cases(curve)) for curve in CURVES)
    (OUTPUT / file).write_text(f"# Made by tools/{Path(__file__).name}.\n\n{sections}".rstrip() + "\n")


if __name__ == "__main__":
    write("field.rsp", field_cases)
    write("multiples.rsp", multiple_cases)
    write("shapes.rsp", shape_cases)
