#!/usr/bin/python3
"""Tables for the build-time refusal of pglFromHomogeneous, worked out apart from the C++ code.

The exact determinant comes from Python's fractions: every double is a rational number, and the
24 signed products of four entries, one from each row and column, summed as Fractions give it
without rounding. The verdict the build must reach follows from it: a NaN or an infinity, a
determinant of 0, one below the double 1e-15 in magnitude, or none of these.

Python's floats are IEEE-754 doubles and round every product and sum on its own, so the kernel's
own PGL4.det (cofactor expansion along row 0, minors in the grouping the kernel states) is
written out here too: the tests hold det() of the five-digit tables to it bit for bit, and
those tables show that it is exact there. For the other tables the script says what a test on
that rounded determinant would decide, so that a table which could not tell the exact rule from
a rounded one shows here.

Run: /usr/bin/python3 tools/reference/determinant_tables.py
"""

from fractions import Fraction
from itertools import permutations
import math

ZERO_BOUND = 1e-15
MAX = 1.7976931348623157e308  # the largest double
SUB = 5e-324  # the smallest subnormal, 2^-1074


def exact_det(t):
    total = Fraction(0)
    for cols in permutations(range(4)):
        odd = sum(1 for i in range(4) for j in range(i + 1, 4) if cols[i] > cols[j]) % 2
        product = Fraction(1)
        for row, col in enumerate(cols):
            product *= Fraction(t[row][col])
        total += -product if odd else product
    return total


def kernel_det(t):
    """PGL4.det as the kernel rounds it."""
    def minor(r, c):
        s = [[t[i][j] for j in range(4) if j != c] for i in range(4) if i != r]
        return (((s[0][0] * ((s[1][1] * s[2][2]) - (s[1][2] * s[2][1])))
                 - (s[0][1] * ((s[1][0] * s[2][2]) - (s[1][2] * s[2][0]))))
                + (s[0][2] * ((s[1][0] * s[2][1]) - (s[1][1] * s[2][0]))))
    a = t[0]
    return (((a[0] * minor(0, 0)) - (a[1] * minor(0, 1))) + (a[2] * minor(0, 2))) - (a[3] * minor(0, 3))


def verdict(t):
    if not all(math.isfinite(x) for row in t for x in row):
        return "notFinite"
    d = exact_det(t)
    if d == 0:
        return "singular"
    if abs(d) < Fraction(ZERO_BOUND):
        return "belowZeroBound"
    return "none"


def rounded_verdict(t):
    """What a test on the rounded determinant would decide instead."""
    d = kernel_det(t)
    if math.isnan(d) or math.isinf(d):
        return "notFinite"
    if d == 0:
        return "singular"
    return "belowZeroBound" if abs(d) < ZERO_BOUND else "none"


def literal(x):
    """A C++ literal with the exact bits of x: integers as they are, the rest in hexadecimal."""
    if math.isnan(x):
        return "nan"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    if abs(x) in (MAX, SUB):
        return ("-" if x < 0 else "") + ("max" if abs(x) == MAX else "sub")
    if x == int(x) and abs(x) < 2**53:
        return ("-0.0" if math.copysign(1, x) < 0 else "0") if x == 0 else str(int(x))
    mantissa, exponent = x.hex().split("p")
    return mantissa.rstrip("0").rstrip(".") + "p" + exponent


def table(t):
    return "{{" + ", ".join("{" + ", ".join(literal(x) for x in row) + "}" for row in t) + "}}"


def describe(x):
    """An exact value in words: a double near it, its power of two where no double is near, and
    its distance from the zero bound where it lies next to it."""
    if x == 0:
        return "0"
    try:
        near_double = float(x)
    except OverflowError:
        near_double = 0.0
    if near_double == 0.0 or math.isinf(near_double):
        log2 = math.log2(abs(x.numerator)) - math.log2(x.denominator)
        return f"{'-' if x < 0 else ''}2^{log2:.3f}"
    if abs(near_double) == ZERO_BOUND:
        ulps = (abs(x) - Fraction(ZERO_BOUND)) / Fraction(math.ulp(ZERO_BOUND))
        return f"{'-' if x < 0 else ''}(1e-15 {'+' if ulps >= 0 else '-'} {float(abs(ulps)):.3g} ulp)"
    return repr(near_double)


def diag(a, b, c, d):
    return [[a, 0.0, 0.0, 0.0], [0.0, b, 0.0, 0.0], [0.0, 0.0, c, 0.0], [0.0, 0.0, 0.0, d]]


def show(name, t, against_rounded=True):
    exact = exact_det(t)
    stated = verdict(t)
    line = f"// {name}: exact determinant {describe(exact)}, {stated}; PGL4.det gives {literal(kernel_det(t))}"
    if against_rounded:
        rounded = rounded_verdict(t)
        line += f" (a test on it: {rounded}, {'told apart' if rounded != stated else 'NOT told apart'})"
    print(line)
    print(table(t) + ",")


def five_digit_tables():
    """n·J + P, J all ones: det(n·J + P) = det P·(1 + n·1ᵀP⁻¹1), so a P of determinant 1 whose
    inverse sums to 0 gives determinant 1 for every n. The issue's table is n·J plus a shift,
    determinant −n."""
    print("// Five-digit integer tables whose determinant the kernel computes exactly")
    n = 30000
    show("the shifted 30000 table", [[float(n + (1 if j == i - 1 else 0)) for j in range(4)] for i in range(4)], False)
    for n, p in ((12345, [[-1, 0, 0, 1], [0, 0, -1, -1], [1, 1, 0, 0], [1, 0, 1, -1]]),
                 (99990, [[1, 0, 1, 0], [0, 1, 0, 0], [0, -1, 1, -1], [0, 1, 1, 0]])):
        show(f"{n}·J + P", [[float(n + p[i][j]) for j in range(4)] for i in range(4)], False)


def near(x, steps):
    """x and its neighbours up to `steps` doubles away on either side."""
    out, up, down = [x], x, x
    for _ in range(steps):
        up, down = math.nextafter(up, math.inf), math.nextafter(down, -math.inf)
        out += [up, down]
    return sorted(out)


def bound_tables():
    print("// At the zero bound")
    ulp = Fraction(math.ulp(ZERO_BOUND))
    # (1 − 2⁻⁵²)(1 + 2⁻⁵²) = 1 − 2⁻¹⁰⁴: a hair below 1e-15, and every rounding gives 1e-15.
    show("just below", diag(ZERO_BOUND, 1 - 2**-52, 1 + 2**-52, 1.0))
    show("just below, negative", diag(-ZERO_BOUND, 1 - 2**-52, 1 + 2**-52, 1.0))
    # Above 1e-15 by less than an ulp, with every rounding falling low, along PGL4.det's
    # cofactor expansion, a·(b·(c·d)), and pairwise, (a·b)·(c·d), as a 2×2 Laplace expansion
    # would: the diagonal closest to 1e-15 from above among 1e-15 and its neighbours times
    # factors a few doubles from 1.
    best = None
    for a in near(ZERO_BOUND, 2):
        for b in near(1.0, 12):
            for c in near(1.0, 12):
                for d in near(1.0, 12):
                    excess = Fraction(a) * Fraction(b) * Fraction(c) * Fraction(d) - Fraction(ZERO_BOUND)
                    if 0 < excess < ulp and (best is None or excess < best[0]):
                        t = diag(a, b, c, d)
                        if rounded_verdict(t) == "belowZeroBound" and (a * b) * (c * d) < ZERO_BOUND:
                            best = (excess, t)
    show("just above", best[1])
    # (1 + 2⁻⁵²)·1 − 1·1 = 2⁻⁵², times 2⁵²·1e-15: exactly 1e-15, out of a cancellation.
    show("exactly 1e-15", [[1 + 2**-52, 1.0, 0.0, 0.0], [1.0, 1.0, 0.0, 0.0],
                           [0.0, 0.0, ZERO_BOUND * 2**52, 0.0], [0.0, 0.0, 0.0, 1.0]])


def range_tables():
    print("// Across the whole double range")
    h = [[1, 1, 1, 1], [1, -1, 1, -1], [1, 1, -1, -1], [1, -1, -1, 1]]
    # A Hadamard table of the largest double: 16·max⁴, near 2⁴¹⁰⁰, from 24 terms of ±max⁴.
    show("Hadamard·max", [[MAX * x for x in row] for row in h])
    show("Hadamard·max, rows 0 and 1 alike", [[MAX * x for x in row] for row in [h[0], h[0], h[2], h[3]]])
    show("four smallest subnormals", diag(SUB, SUB, SUB, SUB))
    # X² − X² cancels exactly and leaves s·X·t, s and t subnormal.
    show("max² cancelled, a subnormal remainder", [[MAX, MAX, SUB, 0.0], [MAX, MAX, 0.0, 0.0],
                                                  [0.0, 3 * SUB, 1.0, 0.0], [0.0, 0.0, 0.0, 1.0]])
    show("a zero row of −0.0", [[1.0, 2.0, 3.0, 4.0], [-0.0, -0.0, -0.0, -0.0], [5.0, 6.0, 7.0, 8.0],
                                [9.0, 1.0, 2.0, 3.0]])


five_digit_tables()
bound_tables()
range_tables()
