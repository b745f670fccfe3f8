#!/usr/bin/python3
"""Writes tests/ber/formats.rsp: each key format in DER and with indefinite lengths, beside the entries it holds.

The encoder here follows X.690 and shares nothing with the module. The numbers are arbitrary: a codec does no
arithmetic on them.
"""
import random
from pathlib import Path

OUTPUT = Path(__file__).resolve().parent.parent / "tests/ber/formats.rsp"
RSA, DH, SIGNATURE, DSA, PKCS8, KEY_INFO, OAEP, ATTRIBUTE, UNAUTH_ATTRIBUTE = 16, 18, 19, 20, 32, 48, 109, 114, 115

rng = random.Random(690)


def tlv(identifier, contents):
    size = len(contents)
    octets = size.to_bytes((size.bit_length() + 7) // 8, "big")
    return bytes([identifier]) + (bytes([size]) if size < 128 else bytes([0x80 | len(octets)]) + octets) + contents


class Node:
    """An element in both encodings, and its entries as "type id data-type value" lines."""

    def __init__(self, der, entries=(), indefinite=None):
        self.der, self.entries, self.indefinite = der, list(entries), indefinite or der


def entry(key, data_type, value):
    return f"{key[0]} {key[1]} {data_type} " + (f"#{value}" if isinstance(value, int) else f"x{value.hex()}")


def series(*nodes):
    return Node(b"".join(n.der for n in nodes), [e for n in nodes for e in n.entries],
                b"".join(n.indefinite for n in nodes))


def constructed(identifier, *nodes):
    inside = series(*nodes)
    return Node(tlv(identifier, inside.der), inside.entries, bytes([identifier, 0x80]) + inside.indefinite + b"\0\0")


def sequence(*nodes):
    return constructed(0x30, *nodes)


def primitive(identifier, key, contents):
    return Node(tlv(identifier, contents), [entry(key, identifier & 0x1F, contents)])


def twos_complement(value):
    return value.to_bytes(value.bit_length() // 8 + 1, "big")


def integer(key, bits=None):
    bits = bits or rng.choice([63, 64])  # with and without a leading zero
    return primitive(2, key, twos_complement(rng.getrandbits(bits) | 1 << bits - 1))


def integers(entry_type, *ids):
    return series(*(integer((entry_type, i)) for i in ids))


def number(key, value):
    return Node(tlv(2, twos_complement(value)), [entry(key, 2, value)] if key else [])


def count(key, value):
    """An entry that stands for no element of its own."""
    return Node(b"", [entry(key, 2, value)])


def oid_contents(dotted):
    arcs = [int(arc) for arc in dotted.split(".")]
    out = b""
    for arc in [40 * arcs[0] + arcs[1]] + arcs[2:]:
        shifts = range((max(arc.bit_length(), 1) - 1) // 7 * 7, -1, -7)
        out += bytes(arc >> shift & 0x7F | (0x80 if shift else 0) for shift in shifts)
    return out


def oid(key, dotted):
    return primitive(6, key, oid_contents(dotted))


def octets(key, size):
    return primitive(4, key, rng.randbytes(size))


def bit_string(key, size):
    value = rng.randbytes(size)
    return Node(tlv(3, b"\0" + value), [entry(key, 3, value)])


def kept(key, der):
    return Node(der, [entry(key, der[0] & 0x1F, der)])


NULL = Node(b"\5\0")
VERSION = number(None, 0)


def rsa_private_key(primes):
    others = [sequence(integers(RSA, i, i + 1, i + 2)) for i in range(25, 25 + 3 * (primes - 2), 3)]
    return sequence(number(None, int(primes > 2)), integers(RSA, 16, 17, 18, 22, 19, 23, 20, 24),
                    *([sequence(*others)] if others else []), count((RSA, 1), primes))


def key_info(*parameters):
    return sequence(sequence(oid((KEY_INFO, 1), "1.2.840.10040.4.1"), *parameters), bit_string((KEY_INFO, 3), 20))


def private_key_info(*attributes):
    return sequence(VERSION, sequence(oid((PKCS8, 1), "1.2.840.113549.1.1.1"), kept((PKCS8, 2), NULL.der)),
                    octets((PKCS8, 3), 30), *attributes)


def signature_info(*parameters):
    return series(sequence(oid((SIGNATURE, 21), "1.2.840.113549.1.1.11"), *parameters), bit_string((SIGNATURE, 16), 16))


def values(entry_type, *pairs):
    members = [primitive(identifier, (entry_type, 0x200 + i), value) for i, (identifier, value) in enumerate(pairs)]
    return constructed(0x31, *members, count((entry_type, 3), len(pairs)))


def attribute(entry_type, *pairs):
    return sequence(oid((entry_type, 2), "1.2.840.113549.1.9.20"), values(entry_type, *pairs))


def validation(counter):
    return sequence(bit_string((DH, 8), 20), number((DH, 10), counter))


def both(name, node):
    return name, name, node


def cases():
    """(encoder, decoder, element); the functions are named without their prefixes."""
    pbe = sequence(octets((PKCS8, 51), 8), number((PKCS8, 52), 100000))
    return [
        both("rsa_public_key", sequence(integer((RSA, 16), 1024), integer((RSA, 17), 17))),
        *(both("rsa_private_key", rsa_private_key(primes)) for primes in (2, 3, 4)),
        both("oaep_params", sequence(
            constructed(0xA0, sequence(oid((OAEP, 1), "2.16.840.1.101.3.4.2.1"), NULL)),
            constructed(0xA1, sequence(oid((OAEP, 2), "1.2.840.113549.1.1.8"),
                                       sequence(oid((OAEP, 5), "1.3.14.3.2.26"), NULL))),
            constructed(0xA2, sequence(oid((OAEP, 3), "1.2.840.113549.1.1.9"), octets((OAEP, 4), 0))))),
        both("public_key_info", key_info(kept((KEY_INFO, 2), sequence(integers(DSA, 32, 33, 34)).der))),
        (None, "public_key_info", key_info()),
        ("signature", None,
         sequence(sequence(oid((SIGNATURE, 20), "1.3.14.3.2.26"), NULL), octets((SIGNATURE, 17), 20))),
        both("signature_info", signature_info(primitive(5, (SIGNATURE, 24), b""))),
        (None, "signature_info", signature_info()),
        both("pkcs8_private_key", private_key_info()),
        both("pkcs8_private_key",
             private_key_info(kept((PKCS8, 16), tlv(0xA0, attribute(ATTRIBUTE, (12, b"key")).der)))),
        both("pkcs8_enc_private_key", sequence(
            sequence(oid((PKCS8, 49), "1.2.840.113549.1.5.3"), kept((PKCS8, 50), pbe.der)), octets((PKCS8, 53), 40))),
        ("pkcs8_enc_algorithm_params", None, pbe),
        both("attribute", attribute(ATTRIBUTE, (19, b"zz"), (12, b"a"), (0x30, NULL.der))),
        both("unauth_attr", attribute(UNAUTH_ATTRIBUTE, (4, b"\1\2"))),
        both("attribute_value", values(ATTRIBUTE, (2, b"\5"), (5, b""))),
        both("dsa_parameters", sequence(integers(DSA, 32, 33, 34))),
        ("dsa_pkcs8_params", "pkcs8_dsa_private_key", sequence(integers(DSA, 32, 33, 34))),
        both("dsa_public_key", sequence(VERSION, integers(DSA, 32, 33, 34, 35))),
        ("dsa_public_key", None, sequence(VERSION, integers(DSA, 35))),
        ("dsa_public_key", None, sequence(VERSION)),
        ("dsa_pubkeyinfo_keyfield", "dsa_public_key", integer((DSA, 35), 64)),
        both("dsa_private_key", sequence(VERSION, integers(DSA, 32, 33, 34, 35, 36))),
        ("dsa_pkcs8_keyfield", "dsa_private_key", integer((DSA, 36), 64)),
        both("dh_pkcs3", sequence(integers(DH, 1, 2))),
        both("dh_pkcs3", sequence(integers(DH, 1, 2), number((DH, 5), 160))),
        both("dh_x509_param", sequence(integers(DH, 1, 2, 6))),
        both("dh_x509_param", sequence(integers(DH, 1, 2, 6, 7))),
        both("dh_x509_param", sequence(integers(DH, 1, 2, 6), validation(0))),
        both("dh_x509_param", sequence(integers(DH, 1, 2, 6, 7), validation(371))),
        both("dh_public_key", sequence(VERSION, integers(DH, 1, 6, 2, 3))),
        (None, "dh_public_key", integers(DH, 3)),
        both("dh_x509_public_key", integer((DH, 3), 64)),
        both("dh_private_key", sequence(VERSION, integers(DH, 1, 6, 2, 3, 4))),
        (None, "dh_private_key", integers(DH, 4)),
        # From 2^31 on a number needs a fifth octet, a zero, or it would read as negative.
        ("pkcs8_enc_algorithm_params", None, sequence(octets((PKCS8, 51), 8), number((PKCS8, 52), 2**31 - 1))),
        ("pkcs8_enc_algorithm_params", None, sequence(octets((PKCS8, 51), 8), number((PKCS8, 52), 2**31))),
        both("dh_pkcs3", sequence(integers(DH, 1, 2), number((DH, 5), 2**31))),
        both("dh_x509_param", sequence(integers(DH, 1, 2, 6), validation(2**32 - 1))),
    ]


def main():
    lines = [f"# Made by tools/{Path(__file__).name}.", "# An entry is: type, id, data type, and xBYTES or #INTEGER."]
    for encoder, decoder, node in cases():
        lines.append("")
        lines += [f"encoder = {encoder}"] if encoder else []
        lines += [f"decoder = {decoder}", f"indefinite = {node.indefinite.hex()}"] if decoder else []
        lines += [f"der = {node.der.hex()}"] + [f"entry = {text}" for text in node.entries]
    OUTPUT.write_text("\n".join(lines) + "\n")


main()
