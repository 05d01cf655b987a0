#!/usr/bin/env python3
"""Writes the seed corpus of the server-mode fuzzer: what a parent may send on standard input,
valid sessions and broken frames, and I/O plans that make reads and writes fail or fall short.
Run it after changing a seed: python3 fuzz/make_corpus.py"""

import pathlib
import struct


def frame(tag, body=b""):
    return struct.pack("<II", tag, len(body)) + body


def header(tag, length):
    return struct.pack("<II", tag, length)


EXIT = frame(0)
QUERY = frame(1)


def run_test(index):
    return frame(2, struct.pack("<I", index))


LIMIT = 1024 * 1024


# One step of an I/O plan per read or write call, in the order the loop makes them (the
# version write comes first).
THROUGH = 0


def short(count):
    return ((count - 1) << 2) | 1


EINTR, EAGAIN, EIO, EPIPE = ((i << 2) | 2 for i in range(4))
NOTHING = 3


def planned(steps, stream):
    """An input: the plan's length, the plan, then the stream the reads hand out."""
    return bytes([len(steps)]) + bytes(steps) + stream


SEEDS = {
    # Sessions a parent runs.
    "session-query-run-all-exit": QUERY + run_test(0) + run_test(1) + run_test(2) + EXIT,
    "session-run-then-end-of-input": run_test(1),
    "session-exit-only": EXIT,
    "session-empty": b"",
    "session-frames-after-exit": EXIT + QUERY,
    # Cut short.
    "header-cut-short": b"\x02\x00\x00",
    "header-cut-short-after-a-frame": QUERY + bytes(7),
    "body-cut-short": header(2, 4) + bytes(2),
    "body-missing": header(1, 1),
    "body-of-the-limit-cut-short": header(9, LIMIT) + b"xyz",
    # Over the limit, refused from the header.
    "body-over-the-limit": header(2, LIMIT + 1),
    "largest-body-length": header(7, 0xFFFFFFFF),
    # Bodies of the wrong size for their tag.
    "exit-with-a-body": frame(0, b"x"),
    "query-with-a-body": frame(1, struct.pack("<I", 0)),
    "run-test-body-too-short": frame(2, bytes(3)),
    "run-test-body-too-long": frame(2, bytes(5)),
    "run-test-without-a-body": frame(2),
    # Indices out of range (three cases).
    "index-one-past-the-last": run_test(3),
    "largest-index": run_test(0xFFFFFFFF),
    # Tags no parent sends.
    "unsupported-tag": frame(3),
    "unsupported-tag-with-a-body": frame(0x1A, b"body"),
    "largest-tag": frame(0xFFFFFFFF),
    "unsupported-after-valid-frames": run_test(0) + frame(4) + run_test(0),
}

# Streams as above under plans that reach the I/O error paths.
IO_SEEDS = {
    "io-version-write-broken-pipe": planned([EPIPE], QUERY),
    "io-version-write-fails": planned([EIO], QUERY),
    "io-write-moves-nothing": planned([NOTHING], QUERY),
    "io-interrupted-and-short-transfers": planned(
        [EINTR, short(3), EINTR, short(1), short(2), EINTR, short(4)], QUERY + run_test(0) + EXIT),
    "io-read-fails": planned([THROUGH, EIO], QUERY),
    "io-read-would-block": planned([THROUGH, EAGAIN], QUERY),
    "io-read-ends-inside-a-frame": planned([THROUGH, THROUGH, NOTHING], run_test(0)),
    "io-metadata-write-fails": planned([THROUGH, THROUGH, THROUGH, EIO], QUERY),
    "io-results-write-broken-pipe": planned([THROUGH] * 5 + [EPIPE], run_test(0)),
}


def main():
    corpus = pathlib.Path(__file__).resolve().parent / "corpus"
    corpus.mkdir(exist_ok=True)
    for old in corpus.iterdir():
        old.unlink()
    for name, data in SEEDS.items():
        (corpus / name).write_bytes(planned([], data))
    for name, data in IO_SEEDS.items():
        (corpus / name).write_bytes(data)


if __name__ == "__main__":
    main()
