#!/usr/bin/python3
"""Reference values for the kernel tests, worked out apart from the C++ code.

Matrices are lists of sixteen doubles in the kernel's storage order, column by column (row r,
column c at index 4·c + r); each formula is written in the grouping the operation states (see
rounding.py). Each table says which wrong roundings or orders its inputs tell apart.

Run: /usr/bin/python3 tools/reference/kernel_values.py
"""

from rounding import fma, hexa, report


def at(m, row, col):
    return m[(4 * col) + row]


def from_rows(rows):
    return [rows[row][col] for col in range(4) for row in range(4)]


def transpose(m):
    return [at(m, col, row) for col in range(4) for row in range(4)]


def mul(a, b, fused=False):
    """a·b, each entry (((+0.0 + a(r,0)·b(0,c)) + a(r,1)·b(1,c)) + a(r,2)·b(2,c)) + a(r,3)·b(3,c)."""
    out = []
    for col in range(4):
        for row in range(4):
            s = 0.0
            for k in range(4):
                s = fma(at(a, row, k), at(b, k, col), s) if fused else s + (at(a, row, k) * at(b, k, col))
            out.append(s)
    return out


IDENTITY = [1.0 if k in (0, 5, 10, 15) else 0.0 for k in range(16)]


def newton_schulz_update(m, x, left=True, fused=False):
    """x·(2I − m·x): the old iterate on the left, unless `left` is False."""
    mx = mul(m, x, fused)
    two_i_minus_mx = [(2.0 * IDENTITY[k]) - mx[k] for k in range(16)]
    return mul(x, two_i_minus_mx, fused) if left else mul(two_i_minus_mx, x, fused)


def matrix(m):
    return "PGL4::init({" + ", ".join(hexa(c) for c in m) + "})"


def newton_schulz():
    print("// Newton–Schulz: one update of the full matrix from its start value, storage order")
    m = from_rows([[2, -1, 0, 3], [1, 4, 2, 0], [0, 5, -3, 1], [1, 1, 1, 2]])
    m = [float(c) for c in m]
    norm_sq = 0.0
    for c in m:
        norm_sq = norm_sq + (c * c)
    assert norm_sq == 77.0
    x0 = [c / norm_sq for c in transpose(m)]
    stated = newton_schulz_update(m, x0)
    print(matrix(stated))
    report(stated, {
        "start times 1/77": newton_schulz_update(m, [c * (1.0 / norm_sq) for c in transpose(m)]),
        "the old iterate on the right": newton_schulz_update(m, x0, left=False),
        "products fused into their sums": newton_schulz_update(m, x0, fused=True),
    })


newton_schulz()
