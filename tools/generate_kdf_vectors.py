#!/usr/bin/python3
"""Writes the expected values of PBKDF1, PBKDF2, PBES1, PBES2 and Hash_df, where no published vector serves.

The schemes are modelled here from PKCS #5 and SP 800-90. The digests are Python's; MD2 and the block ciphers are those
of Debian's libtomcrypt1, called as black boxes.
"""
import ctypes
import hashlib
import random
from pathlib import Path

TESTS = Path(__file__).resolve().parent.parent / "tests"
PBKDF1 = {"md2": 4137, "md5": 4138, "sha1": 4139}
PBKDF2 = {"sha1": 4140, "sha224": 4141, "sha256": 4142, "sha384": 4143, "sha512": 4144}
HMAC = {"sha1": 4098, "sha224": 4130, "sha256": 4131, "sha384": 4132, "sha512": 4133}
PBES1 = {213: ("md2", "des"), 214: ("md2", "rc2"), 215: ("md5", "des"), 216: ("md5", "rc2"),
         217: ("sha1", "des"), 218: ("sha1", "rc2")}

# Cipher id, name, key length, and RC2's effective bits or RC5's rounds where they are not the default.
PBES2 = [(31, "des", 8, 0), (44, "des3", 24, 0), (37, "rc2", 16, 0), (37, "rc2", 7, 52), (37, "rc2", 128, 1024),
         (98, "rc2", 5, 0), (142, "rijndael", 16, 0), (146, "rijndael", 24, 0), (150, "rijndael", 32, 0),
         (120, "rc5", 16, 0), (120, "rc5", 70, 16)]

peer = ctypes.CDLL("libtomcrypt.so.1")
PEER_STATE_SIZE = 8192
rng = random.Random(2898)


def call(function, *arguments):
    assert getattr(peer, function)(*arguments) == 0, function


def digest(name, message):
    if name != "md2":
        return hashlib.new(name, message).digest()
    state, out = ctypes.create_string_buffer(PEER_STATE_SIZE), ctypes.create_string_buffer(16)
    call("md2_init", state)
    call("md2_process", state, message, ctypes.c_ulong(len(message)))
    call("md2_done", state, out)
    return out.raw


def cbc_with_padding(cipher, key, parameter, iv, message):
    schedule, block = ctypes.create_string_buffer(PEER_STATE_SIZE), ctypes.create_string_buffer(iv, len(iv))
    if cipher == "rc2":
        call("rc2_setup_ex", key, len(key), parameter or 8 * len(key), 0, schedule)
    else:
        call(f"{cipher}_setup", key, len(key), parameter, schedule)
    padding = len(iv) - len(message) % len(iv)
    message += bytes([padding]) * padding
    out = b""
    for start in range(0, len(message), len(iv)):
        call(f"{cipher}_ecb_encrypt", bytes(a ^ b for a, b in zip(block.raw, message[start:])), block, schedule)
        out += block.raw
    return out


def pbkdf1(name, password, salt, iterations, length):
    t = password + salt
    for _ in range(iterations):
        t = digest(name, t)
    return t[:length]


def hash_df(name, seed, bits):
    stream = b"".join(digest(name, bytes([i]) + bits.to_bytes(4, "big") + seed) for i in range(1, 256))
    return (int.from_bytes(stream, "big") >> (8 * len(stream) - bits)).to_bytes((bits + 7) // 8, "big")


def inputs(password_length, salt_length, iterations):
    return dict(PASSWORD=rng.randbytes(password_length), SALT=rng.randbytes(salt_length), ITERATIONS=iterations)


def pbkdf_cases():
    for name, kdf in PBKDF1.items():
        for password, iterations, length in (0, 1, 1), (9, 2, 11), (70, 100, len(digest(name, b"."))):
            given = inputs(password, 8, iterations)
            yield dict(ID=kdf, **given, KEY=pbkdf1(name, *given.values(), length))
    for name, kdf in PBKDF2.items():
        for password, salt, iterations, length in (0, 1, 1, 1), (9, 16, 2, len(digest(name, b""))), (130, 70, 50, 131):
            given = inputs(password, salt, iterations)
            yield dict(ID=kdf, **given, KEY=hashlib.pbkdf2_hmac(name, *given.values(), length))


def pbes1_cases():
    for scheme, (name, cipher) in PBES1.items():
        for length in 8, 45:
            given, text = inputs(11, 8, length), rng.randbytes(length)
            derived = pbkdf1(name, *given.values(), 16)
            encrypted = cbc_with_padding(cipher, derived[:8], 64 if cipher == "rc2" else 0, derived[8:], text)
            yield dict(ID=scheme, **given, PLAINTEXT=text, CIPHERTEXT=encrypted)


def pbes2_cases():
    for index, (cipher_id, cipher, key_length, parameter) in enumerate(PBES2):
        name, prf = list(HMAC.items())[index % len(HMAC)]
        given, text = inputs(11, 13, 3 + index), rng.randbytes(40 + index)
        iv = rng.randbytes(16 if cipher == "rijndael" else 8)
        key = hashlib.pbkdf2_hmac(name, *given.values(), key_length)
        case = dict(PRF=prf, CIPHER=cipher_id, KEY_LENGTH=key_length, **given)
        if parameter:
            case["RC2_BITS" if cipher == "rc2" else "RC5_ROUNDS"] = parameter
        yield dict(case, IV=iv, PLAINTEXT=text, CIPHERTEXT=cbc_with_padding(cipher, key, parameter, iv, text))


def hash_df_cases():
    for name in "sha1", "sha256", "sha512":
        for bits in 1, 12, 160, 440, 521, 888:
            seed = rng.randbytes(rng.randrange(1, 70))
            yield dict(DIGEST=name, INPUT=seed, BITS=bits, OUTPUT=hash_df(name, seed, bits))


def write(path, cases):
    paragraphs = [f"# Written by tools/{Path(__file__).name}."]
    for case in cases:
        lines = (f"{name} = {value.hex() if isinstance(value, bytes) else value}" for name, value in case.items())
        paragraphs.append("\n".join(line.rstrip() for line in lines))
    (TESTS / path).write_text("\n\n".join(paragraphs) + "\n")


write("kernel/kdf/pbkdf.rsp", pbkdf_cases())
write("kernel/pbes/pbes1.rsp", pbes1_cases())
write("kernel/pbes/pbes2.rsp", pbes2_cases())
write("symmetric/kdf/hash_df.rsp", hash_df_cases())
