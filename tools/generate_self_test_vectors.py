#!/usr/bin/python3
"""Writes the known answers of the self-tests.

Where a publication is named, the inputs are its own and the answers are checked against its files in Debian's
python3-cryptography-vectors. All other inputs come from a seeded generator. Answers are computed with plain integers,
hashlib and Debian's python3-cryptography, never with the module.
"""

import hashlib
import hmac
import math
import random
import struct
from itertools import product
from pathlib import Path

import cryptography_vectors
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESCCM, AESGCM

OUTPUT = Path(__file__).resolve().parent.parent / "src/fipstest/vectors.cpp"
SHA2 = ["sha224", "sha256", "sha384", "sha512"]
rng = random.Random(140)


def published(value, name):
    """Answers the value, which must stand in that file of published vectors."""
    text = (Path(cryptography_vectors.__file__).parent / name).read_text().lower()
    assert value.hex() in text, name
    return value


def octets(number, size=None):
    return number.to_bytes(size or (number.bit_length() + 7) // 8, "big")


def number(data):
    return int.from_bytes(data, "big")


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def quoted(text):
    return f'"{text}"'


def algorithm(name):
    return "Z_CR_ID_" + name.upper()


class Source:
    """C++ definitions. Bytes become a hex literal, a dict a key's fields and a tuple a row; equal arrays are shared."""

    def __init__(self):
        self.arrays = {}
        self.definitions = []

    def array(self, kind, prefix, lines):
        return self.arrays.setdefault((kind, "".join(f"    {line},\n" for line in lines)), f"k{prefix}{len(self.arrays)}")

    def render(self, value):
        if isinstance(value, bytes):
            if not value:
                return "kNoBytes"
            text = value.hex()
            return '"\n        "'.join(text[i : i + 128] for i in range(0, len(text), 128)).join('""') + "_hex"
        if isinstance(value, dict):
            return self.array("KeyField", "Key", [self.render(("Z_PKEY_" + k, v)) for k, v in value.items()])
        if isinstance(value, tuple):
            return "{" + ", ".join(map(self.render, value)) + "}"
        return str(value)

    def constant(self, kind, name, value):
        self.definitions.append(f"constexpr {kind} {name} = {self.render(value)};\n")

    def table(self, kind, name, rows):
        self.constant(f"Table<{kind}>", name, self.array(kind, "Rows", [self.render(row) for row in rows]))

    def text(self):
        arrays = "".join(f"constexpr {kind} {name}[] = {{\n{body}}};\n" for (kind, body), name in self.arrays.items())
        return f"""\
// Made by tools/{Path(__file__).name}.
#include "fipstest/vectors.h"

#include "common/support/hex.h"

// clang-format off
namespace velm::vectors {{
namespace {{

// The API wants a pointer even for no bytes.
constexpr uint8_t kAnyByte = 0;
constexpr Bytes kNoBytes = {{&kAnyByte, 0}};

{arrays}
}}  // namespace

{"".join(self.definitions)}
}}  // namespace velm::vectors
// clang-format on
"""


def digests(out):
    def row(digest, name, message, repeat=1):
        return (algorithm(digest), quoted(name), message, repeat, hashlib.new(digest, message * repeat).digest())

    # FIPS 180-2, A.1 to A.3 and the first half of C.2.
    two_blocks = b"".join(bytes(range(c, c + 4)) for c in b"abcdefghijklmn")
    long_message = b"".join(bytes(range(c, c + 8)) for c in b"abcdefgh")
    sha1 = [row("sha1", "abc test", b"abc"), row("sha1", "nist1 test", two_blocks), row("sha1", "million test", b"a" * 100, 10000)]
    assert [r[-1].hex()[:8] for r in sha1] == ["a9993e36", "84983e44", "34aa973c"]
    out.table("DigestAnswer", "sha1", sha1)
    messages = [("abc test", b"abc"), ("nist1 test", two_blocks), ("nist2 test", long_message), ("qwerty data test", b"qwerty", 65536), ("no data test", b"")]
    out.table("DigestAnswer", "sha2", [row(digest, *message) for message in messages for digest in SHA2])

    # RFC 1321, A.5.
    messages = [("Short Mesg Test", b"abc"), ("Simple Mesg Test", b"message digest"), ("Long Mesg Test", b"abcdefghijklmnopqrstuvwxyz")]
    md5 = [row("md5", *message) for message in messages]
    for r in md5:
        published(r[-1], "hashes/MD5/rfc-1321.txt")
    out.table("DigestAnswer", "md5", md5)


def hmacs(out):
    def row(digest, case):
        """Cases 1 to 4 of RFC 2202 and RFC 4231."""
        size = 16 if digest == "md5" else 20
        key, data = [
            (b"\x0b" * size, b"Hi There"),
            (b"Jefe", b"what do ya want for nothing?"),
            (b"\xaa" * size, b"\xdd" * 50),
            (bytes(range(1, 26)), b"\xcd" * 50),
        ][case - 1]
        mac = published(hmac.digest(key, data, digest), f"HMAC/rfc-{4231 if digest in SHA2 else 2202}-{digest}.txt")
        return (algorithm("hmac_" + digest), quoted(f"{digest.upper()} test {case}"), key, data, mac)

    shas = ["sha1"] + SHA2
    out.table("HmacAnswer", "t_hmac_sha_data", [row(d, 1) for d in shas] + [row(d, c) for d in shas for c in (2, 3, 4)])
    out.table("HmacAnswer", "t_hmac_md5_data", [row("md5", case) for case in (1, 2, 3, 4)])


def sha1_compress(block):
    """The function G of FIPS 186-2, appendix 3.3."""

    def rotate(word, count):
        return (word << count | word >> (32 - count)) & 0xFFFFFFFF

    start = (0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0)
    w = list(struct.unpack(">16I", block.ljust(64, b"\0")))
    for t in range(16, 80):
        w.append(rotate(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1))
    a, b, c, d, e = start
    for t in range(80):
        f = (b & c | ~b & d, b ^ c ^ d, b & c | b & d | c & d, b ^ c ^ d)[t // 20]
        k = (0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6)[t // 20]
        a, b, c, d, e = (rotate(a, 5) + f + e + k + w[t]) & 0xFFFFFFFF, a, rotate(b, 30), c, d
    return struct.pack(">5I", *((x + y) & 0xFFFFFFFF for x, y in zip(start, (a, b, c, d, e))))


def fips186_unit(xkey, xseed, count):
    """The last of `count` outputs of FIPS 186-2, change notice 1. XSEED goes into the first alone."""
    size, key, seed = len(xkey), number(xkey), number(xseed)
    for _ in range(count):
        unit = b""
        for _ in range(2):
            unit += sha1_compress(octets((key + seed) % 256**size, size))
            key = (1 + key + number(unit[-20:])) % 256**size
        seed = 0
    return unit


def generators(out):
    assert sha1_compress(b"abc\x80" + octets(24, 60)) == hashlib.sha1(b"abc").digest()
    names = {1: "Leading bit set test", 2: "Leading 2 bits set", 74: "Leading 74 bits set", 107: "Leading 107 bits set"}
    cases = [(name, 1, octets((1 << 160) - (1 << 160 - bits)), rng.randbytes(20)) for bits, name in names.items()]
    cases.append(("Monte Carlo Test", 10000, rng.randbytes(21), rng.randbytes(21)))
    q = prime(160)
    plain, reduced = [], []
    for name, count, xkey, xseed in cases:
        unit = fips186_unit(xkey, xseed, count)
        plain.append((quoted(name), count, xkey, xseed, b"", unit))
        reduced.append((quoted(name), count, xkey, xseed, octets(q), octets(number(unit) % q, 20)))
    out.table("Prng186Answer", "t_prng186_data", plain)
    out.table("Prng186Answer", "t_prng186m_data", reduced)


def block_ciphers(out):
    def encrypt(cipher, block):
        return Cipher(cipher, modes.ECB()).encryptor().update(block)

    def row(cipher, name, key, iv, plaintext, ciphertext):
        if name.endswith("encrypt"):
            return (algorithm(cipher), quoted(name), "Z_CK_ENCRYPT", key, iv, plaintext, ciphertext)
        return (algorithm(cipher), quoted(name), "Z_CK_DECRYPT", key, iv, ciphertext, plaintext)

    # SP 800-17, the first entry of table B.1. Triple DES under equal keys is DES.
    key, text = b"\x01" * 8, octets(1 << 63)
    answer = published(encrypt(algorithms.TripleDES(key * 3), text), "ciphers/3DES/CBC/TCBCvartext.rsp")
    chained, fed_back = (bytes(8), text, answer), (text, text, xor(answer, text))
    out.table("BlockAnswer", "des", [
        row("des_cbc", "DES CBC Single key encrypt", key, *chained),
        row("des_cbc", "DES CBC Single key decrypt", key, *chained),
        row("des_ede_cbc", "DES EDE CBC EDE2 key  encrypt", key * 2, *chained),
        row("des_ede_cbc", "DES EDE CBC EDE2 key decrypt", key * 2, *chained),
        row("des_cfb64", "DES CFB64 Single key encrypt", key, *fed_back),
        row("des_ofb", "DES OFB Single key encrypt", key, *fed_back),
        row("des_ede_cfb64", "DES EDE CFB64 EDE2 key  encrypt", key * 2, *fed_back),
        row("des_ede3_ofb64", "DES EDE3 OFB64 EDE Key encrypt", key * 3, *fed_back),
    ])

    # AESAVS, the first case of VarTxt.
    rows = []
    for mode, bits, direction in product(("ECB", "CBC", "CFB", "OFB"), (128, 192, 256), ("encrypt", "decrypt")):
        key, text, zeros = bytes(bits // 8), octets(1 << 127), bytes(16)
        answer = published(encrypt(algorithms.AES(key), text), f"ciphers/AES/ECB/ECBVarTxt{bits}.rsp")
        iv, plaintext = (zeros, text) if mode in ("ECB", "CBC") else (text, zeros)
        rows.append(row(f"aes_{bits}_{mode}", f"AES {bits} {mode} {direction}", key, iv, plaintext, answer))
    out.table("BlockAnswer", "aes", rows)


def authenticated_ciphers(out):
    # McGrew and Viega, The Galois/Counter Mode of Operation, test cases 1-4, 7-10 and 13-16.
    key = bytes.fromhex("feffe9928665731c6d6a8f9467308308") * 2
    iv = bytes.fromhex("cafebabefacedbaddecaf888")
    aad = bytes.fromhex("feedfacedeadbeeffeedfacedeadbeefabaddad2")
    text = bytes.fromhex(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
        "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255"
    )
    rows = []
    for size in (16, 24, 32):
        zero_key = (bytes(size), bytes(12), b"")
        for k, n, a, p in ((*zero_key, b""), (*zero_key, bytes(16)), (key[:size], iv, b"", text), (key[:size], iv, aad, text[:60])):
            rows.append((algorithm(f"aes_{size * 8}_gcm"), "nullptr", k, n, a, p, AESGCM(k).encrypt(n, p, a)))
    tags = "58e2fcce ab6e47d4 4d5c2af3 5bc94fbc cd33b28a 2ff58d80 9924a7c8 2519498e 530f8afb d0d1c8a7 b094dac5 76fc6ece"
    assert [r[-1][-16:-12].hex() for r in rows] == tags.split()
    out.table("AeadAnswer", "gcm", rows)

    keys = [rng.randbytes(size) for size in (16, 24, 32)]
    nonces = [rng.randbytes(size) for size in (7, 13)]
    rows = [
        (algorithm(f"aes_{len(k) * 8}_ccm"), quoted(f"AES {len(k) * 8} CCM"), k, n, a, p, AESCCM(k, tag).encrypt(n, p, a))
        for tag, p, a, n, k in product((4, 16), (b"", rng.randbytes(32)), (b"", rng.randbytes(32)), nonces, keys)
    ]
    out.table("AeadAnswer", "ccm_short", [rows[i - 1] for i in (1, 47, 33, 18)])
    out.table("AeadAnswer", "ccm_full", rows)


SMALL_FACTORS = math.prod(range(3, 1000, 2))


def is_prime(n):
    if n % 2 == 0 or math.gcd(n, SMALL_FACTORS) != 1:
        return False
    twos = ((n - 1) & (1 - n)).bit_length() - 1
    for base in range(2, 34):
        x = pow(base, (n - 1) >> twos, n)
        if x != 1 and all(pow(x, 1 << i, n) != n - 1 for i in range(twos)):
            return False
    return True


def draw(make, accept):
    while not accept(value := make()):
        pass
    return value


def full_size(bits):
    """Two top bits, so that a product of two has all its bits as well."""
    return rng.getrandbits(bits) | 3 << bits - 2


def prime(bits, accept=lambda p: True):
    return draw(lambda: full_size(bits) | 1, lambda p: accept(p) and is_prime(p))


class RsaKey:
    def __init__(self, e):
        self.e = e
        self.q, self.p = sorted(prime(512, lambda p: p % e != 1) for _ in range(2))
        self.n = self.p * self.q
        self.d = pow(e, -1, (self.p - 1) * (self.q - 1))

    def public(self):
        return {"RSA_MODULUS": octets(self.n), "RSA_PUBLIC_EXPONENT": octets(self.e)}

    def private(self):
        return {
            "RSA_MODULUS": octets(self.n),
            "RSA_PRIVATE_EXPONENT": octets(self.d, 128),
            "RSA_PRIME_P": octets(self.p),
            "RSA_PRIME_Q": octets(self.q),
            "RSA_EXPONENT_P": octets(self.d % (self.p - 1), 64),
            "RSA_EXPONENT_Q": octets(self.d % (self.q - 1), 64),
            "RSA_COEFFICIENT": octets(pow(self.q, -1, self.p), 64),
        }

    def sign(self, block):
        return pow(number(block), self.d, self.n)


def pkcs1(key, digest, value):
    """RFC 8017, 9.2."""
    oid = bytes.fromhex("2b0e03021a" if digest == "sha1" else f"6086480165030402{(4, 1, 2, 3)[SHA2.index(digest)]:02x}")
    info = der(0x30, der(0x30, der(0x06, oid) + der(0x05, b"")) + der(0x04, value))
    return key.sign(b"\x01" + b"\xff" * (125 - len(info)) + b"\0" + info)


def x931(key, digest, value):
    trailer = {"sha1": 0x33, "sha256": 0x34, "sha384": 0x36, "sha512": 0x35}[digest]
    signature = key.sign(b"\x6b" + b"\xbb" * (124 - len(value)) + b"\xba" + value + bytes([trailer, 0xCC]))
    return min(signature, key.n - signature)


def pss(key, digest, value):
    """RFC 8017, 9.1."""
    salt = rng.randbytes(min(len(value), 126 - len(value)))
    h = hashlib.new(digest, bytes(8) + value + salt).digest()
    mask = b"".join(hashlib.new(digest, h + octets(i, 4)).digest() for i in range(6))
    masked = xor((b"\x01" + salt).rjust(127 - len(h), b"\0"), mask)
    return key.sign(bytes([masked[0] & 0x7F]) + masked[1:] + h + b"\xbc")


def der(tag, content):
    return bytes([tag, len(content)]) + content


def rsa(out):
    def signed(scheme, key, digest):
        def attempt():
            message = rng.randbytes(128)
            return message, octets(scheme(key, digest, hashlib.new(digest, message).digest()))

        return draw(attempt, lambda pair: len(pair[1]) == 128)

    rows = []
    for scheme, key, suffix, name, digest_names in (
        (pkcs1, RsaKey(65537), "rsa", "{0} rsa verify", ["sha1"] + SHA2),
        (x931, RsaKey(3), "rsa_x931", "{0} rsa x931 verify", ["sha1"] + SHA2[1:]),
        (pss, RsaKey(65537), "rsa_pss", "{0} rsa pkcs1 pss {0} verify", ["sha1"] + SHA2),
    ):
        rows += [(algorithm(f"{d}_{suffix}"), quoted(name.format(d)), key.public(), *signed(scheme, key, d)) for d in digest_names]
    out.table("SignatureAnswer", "rsa_verifications", rows)

    key = RsaKey(65537)
    signing = (algorithm("sha1_rsa"), quoted("sha1 rsa signing check"), key.private(), *signed(pkcs1, key, "sha1"))
    out.constant("SignatureAnswer", "rsa_signing", signing)
    out.constant("KeyFields", "rsa_1024_public", key.public())

    rows = []
    for bits in (128, 192, 256, 352, 384, 512, 704, 768, 1024, 1408, 1536, 2048, 2816, 3072, 4096, 8192, 5632, 6144, 16384):
        n, size = full_size(bits) | 1, bits // 8
        base = draw(lambda: rng.randrange(n), lambda x: len(octets(x)) == len(octets(pow(x, 3, n))) == size)
        rows.append((bits, {"RSA_MODULUS": octets(n), "RSA_PUBLIC_EXPONENT": b"\x03"}, octets(base), octets(pow(base, 3, n))))
    out.table("PowerAnswer", "kats", rows)


def domain(bits):
    q = prime(160)
    p = draw(lambda: full_size(bits) // (2 * q) * 2 * q + 1, is_prime)
    return p, q, draw(lambda: pow(rng.randrange(p), (p - 1) // q, p), lambda g: len(octets(g)) == bits // 8)


def discrete_logarithms(out):
    def dsa_key(bits):
        p, q, g = domain(bits)
        x = draw(lambda: rng.randrange(1 << 152, q), lambda x: len(octets(pow(g, x, p))) == bits // 8)
        fields = {"DSA_P": octets(p), "DSA_Q": octets(q), "DSA_G": octets(g)}
        return p, q, g, x, fields | {"DSA_PRIVATE": octets(x)}, fields | {"DSA_PUBLIC": octets(pow(g, x, p))}

    p, q, g, x, _, public = dsa_key(512)
    message = rng.randbytes(128)

    def sign():
        k = rng.randrange(1, q)
        r = pow(g, k, p) % q
        return r, (number(hashlib.sha1(message).digest()) + x * r) * pow(k, -1, q) % q

    # Twenty bytes each without a sign byte.
    pair = draw(sign, lambda pair: all(1 <= half >> 152 <= 0x7F for half in pair))
    signature = der(0x30, b"".join(der(0x02, octets(half)) for half in pair))
    out.constant("SignatureAnswer", "dsa_verification", (algorithm("sha1_dsa"), quoted("DSA Signature verify"), public, message, signature))

    *_, private, public = dsa_key(1024)
    out.constant("KeyFields", "dsa_1024_private", private)
    out.constant("KeyFields", "dsa_1024_public", public)
    out.table("DsaDomain", "dsa_tests", [tuple(map(octets, domain(bits))) for bits in (512, 768, 896, 960, 1024)])
    p, _, g = domain(1024)
    out.constant("KeyFields", "dh_1024", {"DH_PRIME": octets(p), "DH_GENERATOR": octets(g)})


def main():
    out = Source()
    for section in (digests, hmacs, generators, block_ciphers, authenticated_ciphers, rsa, discrete_logarithms):
        section(out)
    OUTPUT.write_text(out.text())


if __name__ == "__main__":
    main()
