#!/usr/bin/env python3
"""Runs halvo_check (or its test stand-in) under valgrind: once as a normal run, once as a short
server-mode session (version, metadata, a few run_test, exit). Fails when valgrind reports
anything, when the program does not exit 0, or when a reply is not what the protocol says.

A statically linked binary gets the suppressions for its own glibc; there valgrind sees no heap
(it cannot put its allocator in place of the one linked in), so it checks definedness and
addresses only. A dynamically linked binary needs no suppressions, and its heap is checked too.

    python3 tools/valgrind/check.py build/halvo_check
"""

import os
import struct
import subprocess
import sys
import threading

STATIC_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "static-glibc.supp")
TIME_LIMIT_S = 600

PT_INTERP = 3


def statically_linked(binary):
    """True for a 64-bit little-endian ELF executable without a program interpreter."""
    with open(binary, "rb") as f:
        header = f.read(64)
        if header[:6] != b"\x7fELF\x02\x01":
            raise SystemExit(f"{binary} is not a 64-bit little-endian ELF file")
        (phoff,) = struct.unpack_from("<Q", header, 32)
        phentsize, phnum = struct.unpack_from("<HH", header, 54)
        f.seek(phoff)
        table = f.read(phentsize * phnum)
    return all(struct.unpack_from("<I", table, i * phentsize)[0] != PT_INTERP for i in range(phnum))


def valgrind_command(binary):
    command = ["valgrind", "--error-exitcode=1", "--leak-check=full"]
    if statically_linked(binary):
        command.append("--suppressions=" + STATIC_SUPPRESSIONS)
    return command


class SessionError(Exception):
    pass


def frame(tag, body=b""):
    return struct.pack("<II", tag, len(body)) + body


def read_exact(stream, size):
    data = b""
    while len(data) < size:
        chunk = stream.read(size - len(data))
        if not chunk:
            raise SessionError(f"output ended after {len(data)} of {size} bytes")
        data += chunk
    return data


def read_frame(stream, want_tag):
    tag, length = struct.unpack("<II", read_exact(stream, 8))
    if tag != want_tag:
        raise SessionError(f"got a frame with tag {tag}, wanted {want_tag}")
    return read_exact(stream, length)


def parse_metadata(body):
    (count,) = struct.unpack_from("<I", body, 0)
    names, at = [], 4
    for _ in range(count):
        (length,) = struct.unpack_from("<I", body, at)
        names.append(body[at + 4 : at + 4 + length].decode())
        at += 4 + length
    if at != len(body):
        raise SessionError("metadata body has bytes past its last name")
    return names


def normal_run(binary):
    print(f"valgrind: normal run of {binary}")
    return subprocess.run(valgrind_command(binary) + [binary], stdin=subprocess.DEVNULL, timeout=TIME_LIMIT_S).returncode


def server_session(binary):
    print(f"valgrind: server-mode session of {binary}")
    proc = subprocess.Popen(valgrind_command(binary) + [binary, "--listen=-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    watchdog = threading.Timer(TIME_LIMIT_S, proc.kill)
    watchdog.start()
    try:
        version = read_frame(proc.stdout, 0).decode()
        print(f"  version: {version}")
        proc.stdin.write(frame(1))
        proc.stdin.flush()
        names = parse_metadata(read_frame(proc.stdout, 1))
        print(f"  metadata: {len(names)} cases")
        # The first, one in the middle and the last.
        for index in sorted({0, len(names) // 2, len(names) - 1} if names else set()):
            proc.stdin.write(frame(2, struct.pack("<I", index)))
            proc.stdin.flush()
            got_index, flags = struct.unpack("<II", read_frame(proc.stdout, 2))
            print(f"  run_test {index} ({names[index]}): flags {flags:#x}")
            if got_index != index or flags != 0:
                raise SessionError(f"run_test {index} answered index {got_index}, flags {flags:#x}")
        proc.stdin.write(frame(0))
        proc.stdin.close()
        rest = proc.stdout.read()
        if rest:
            raise SessionError(f"{len(rest)} bytes of output after exit")
        return proc.wait()
    except (SessionError, BrokenPipeError) as error:
        print(f"valgrind: server-mode session failed: {error}", file=sys.stderr)
        proc.kill()
        proc.wait()
        return 1
    finally:
        watchdog.cancel()


def main():
    sys.stdout.reconfigure(line_buffering=True)
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = sys.argv[1]
    status = 0
    for run in (normal_run, server_session):
        code = run(binary)
        print(f"valgrind: {run.__name__.replace('_', ' ')} exited with status {code}")
        status = status or code
    return status


if __name__ == "__main__":
    sys.exit(main())
