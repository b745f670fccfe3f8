"""The NIST prime curves in plain affine arithmetic, for the scripts beside this one. None is the point at infinity."""

from dataclasses import dataclass


@dataclass(frozen=True)
class Curve:
    """y^2 = x^3 - 3x + b, with p, the order n and g of FIPS 186-3, D.1.2, and q of SP 800-90A (2012), A.1."""

    p: int
    n: int
    g: tuple
    q: tuple

    def __post_init__(self):
        b_of_g, b_of_q = ((y * y - x**3 + 3 * x) % self.p for x, y in (self.g, self.q))
        assert b_of_g == b_of_q and self.multiply(self.n, self.g) is None, "a constant is mistyped"

    @property
    def bits(self):
        return self.p.bit_length()

    @property
    def size(self):
        return (self.bits + 7) // 8

    def add(self, first, second):
        if first is None or second is None:
            return first or second
        (x1, y1), (x2, y2) = first, second
        if x1 != x2:
            slope = (y2 - y1) * pow(x2 - x1, -1, self.p)
        elif y1 == y2:
            slope = 3 * (x1 * x1 - 1) * pow(2 * y1, -1, self.p)
        else:
            return None
        x3 = (slope * slope - x1 - x2) % self.p
        return x3, (slope * (x1 - x3) - y1) % self.p

    def multiply(self, k, point):
        result = None
        for bit in f"{k:b}":
            result = self.add(result, result)
            if bit == "1":
                result = self.add(result, point)
        return result


def number(digits):
    return int(digits, 16)


P256 = Curve(
    p=2**256 - 2**224 + 2**192 + 2**96 - 1,
    n=number("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551"),
    g=(
        number("6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296"),
        number("4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5"),
    ),
    q=(
        number("c97445f45cdef9f0d3e05e1e585fc297235b82b5be8ff3efca67c59852018192"),
        number("b28ef557ba31dfcbdd21ac46e2a91e3c304f44cb87058ada2cb815151e610046"),
    ),
)

P384 = Curve(
    p=2**384 - 2**128 - 2**96 + 2**32 - 1,
    n=number("ffffffffffffffffffffffffffffffffffffffffffffffffc7634d81f4372ddf581a0db248b0a77aecec196accc52973"),
    g=(
        number("aa87ca22be8b05378eb1c71ef320ad746e1d3b628ba79b9859f741e082542a385502f25dbf55296c3a545e3872760ab7"),
        number("3617de4a96262c6f5d9e98bf9292dc29f8f41dbd289a147ce9da3113b5f0b8c00a60b1ce1d7e819d7a431d7c90ea0e5f"),
    ),
    q=(
        number("8e722de3125bddb05580164bfe20b8b432216a62926c57502ceede31c47816edd1e89769124179d0b695106428815065"),
        number("023b1660dd701d0839fd45eec36f9ee7b32e13b315dc02610aa1b636e346df671f790f84c5e09b05674dbb7e45c803dd"),
    ),
)

P521 = Curve(
    p=2**521 - 1,
    n=number(
        "01ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "fa51868783bf2f966b7fcc0148f709a5d03bb5c9b8899c47aebb6fb71e91386409"
    ),
    g=(
        number(
            "00c6858e06b70404e9cd9e3ecb662395b4429c648139053fb521f828af606b4d3d"
            "baa14b5e77efe75928fe1dc127a2ffa8de3348b3c1856a429bf97e7e31c2e5bd66"
        ),
        number(
            "011839296a789a3bc0045c8a5fb42c7d1bd998f54449579b446817afbd17273e66"
            "2c97ee72995ef42640c550b9013fad0761353c7086a272c24088be94769fd16650"
        ),
    ),
    q=(
        number(
            "01b9fa3e518d683c6b65763694ac8efbaec6fab44f2276171a42726507dd08add4"
            "c3b3f4c1ebc5b1222ddba077f722943b24c3edfa0f85fe24d0c8c01591f0be6f63"
        ),
        number(
            "01f3bdba585295d9a1110d1df1f9430ef8442c5018976ff3437ef91b81dc0b8132"
            "c8d5c39c32d0e004a3092b7d327c0e7a4d26d2c7b69b58f9066652911e457779de"
        ),
    ),
)

CURVES = (P256, P384, P521)
