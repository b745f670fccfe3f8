#!/usr/bin/python3
"""Writes the primes and fixed points of the three curves and the comb tables of those points, as src/ec/comb.h lays
them out."""

from pathlib import Path

from curve_model import CURVES

OUTPUT = Path(__file__).resolve().parent.parent / "src/ec/tables"
FOUR_PASSES_AFFINE = 0x11
UNCOMPRESSED = 0x04
WIDTHS = {256: 6, 384: 5, 521: 5}
MULTIPLIERS = {6: (1, 3, 5, 7, 8, 9, 11, 13, 17, 19, 23, 29), 5: (1, 5, 7, 8, 9, 13)}
BYTES_PER_LINE = {256: 16, 384: 24, 521: 22}


def literal(data):
    return '    "' + "".join(f"\\x{byte:02x}" for byte in data) + '"'


def element(curve, value):
    data, step = value.to_bytes(curve.size, "big"), BYTES_PER_LINE[curve.bits]
    return [literal(data[i : i + step]) for i in range(0, len(data), step)]


def uncompressed(curve, point, letter):
    lines = [literal([UNCOMPRESSED])] + element(curve, point[0]) + element(curve, point[1])
    lines[0] += f"  // {letter}"
    return lines


def table(curve, point, letter):
    width = WIDTHS[curve.bits]
    rows = -(-curve.bits // width)
    lines = [literal([FOUR_PASSES_AFFINE, 1 << width])]
    for row in range(rows + 1):
        for multiplier in MULTIPLIERS[width] if row < rows else (1,):
            x, y = curve.multiply(multiplier, point)
            entry = element(curve, x) + element(curve, y)
            entry[0] += f"  // {multiplier} * 2^{width * row} {letter}"
            lines += entry
        point = curve.multiply(1 << width, point)
    return lines


def definition(name, storage, lines):
    body = "\n".join(lines)
    return f"""\
static constexpr uint8_t {storage}[] =
{body};
constexpr Bytes {name}({storage}, sizeof {storage} - 1);
"""


def write(file, definitions):
    body = "\n".join(definitions)
    (OUTPUT / file).write_text(f"""\
// Made by tools/{Path(__file__).name}.
#include "ec/tables/tables.h"

namespace velm {{

// clang-format off
{body}// clang-format on

}}  // namespace velm
""")


def main():
    write("primes.cpp", [definition(f"z0_p{c.bits}v1Prime", f"kP{c.bits}", element(c, c.p)) for c in CURVES])
    points = []
    for c in CURVES:
        points.append(definition(f"z0_p{c.bits}v1Base", f"kP{c.bits}G", uncompressed(c, c.g, "G")))
        points.append(definition(f"z0_p{c.bits}v1BaseQ", f"kP{c.bits}Q", uncompressed(c, c.q, "Q")))
    write("points.cpp", points)
    for c in CURVES:
        write(f"p{c.bits}_g.cpp", [definition(f"p{c.bits}AccelTableFast", "kTable", table(c, c.g, "G"))])
        write(f"p{c.bits}_q.cpp", [definition(f"p{c.bits}QAccelTableFast", "kTable", table(c, c.q, "Q"))])


if __name__ == "__main__":
    main()
