#!/usr/bin/python3
"""Writes ECIES ciphertexts (SEC 1, 5.1.3) over the key exchange of tests/support/exchange_double.h."""

import hashlib
import hmac
import random
from pathlib import Path

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

OUTPUT = Path(__file__).resolve().parent.parent / "tests/kernel/composite/ecies.rsp"
SUITES = [
    (4167, algorithms.AES, 16, "sha256"),
    (4168, algorithms.AES, 24, "sha384"),
    (4169, algorithms.AES, 32, "sha512"),
    (4170, algorithms.TripleDES, 24, "sha224"),
    (4171, None, None, "sha1"),
]
EPHEMERAL = b"\xe5" * 32


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def encrypt(cipher, key_size, digest, x, kdf_info, mac_info, message):
    key_size = key_size or len(message)
    secret = xor(x, EPHEMERAL)
    keys = b"".join(hashlib.new(digest, secret + i.to_bytes(4, "big") + kdf_info).digest() for i in range(1, 9))
    key, mac_key = keys[:key_size], keys[key_size:][: hashlib.new(digest).digest_size]
    if cipher:
        block = cipher.block_size // 8
        padding = block - len(message) % block
        body = Cipher(cipher(key), modes.CBC(bytes(block))).encryptor().update(message + bytes([padding]) * padding)
    else:
        body = xor(message, key)
    return b"\x04" + EPHEMERAL * 2 + body + hmac.digest(mac_key, body + mac_info, digest)


def main():
    rng = random.Random(1)
    text = f"# Made by tools/{Path(__file__).name}.\n"
    for number, *suite in SUITES:
        for size, info_size in ((20, 0), (32, 5)):
            fields = {"X": 32, "KdfInfo": info_size, "MacInfo": info_size, "Message": size}
            fields = {name: rng.randbytes(length) for name, length in fields.items()}
            fields["Ciphertext"] = encrypt(*suite, *fields.values())
            text += f"\nId = {number}\n" + "".join(f"{name} = {value.hex()}\n" for name, value in fields.items() if value)
    OUTPUT.write_text(text)


if __name__ == "__main__":
    main()
