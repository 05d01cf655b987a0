"""What the reference scripts share: IEEE-754 doubles written as the tests write them, the fused
multiply-add that a contracting compiler would form, and the report of which wrong roundings a
table tells apart.

Python's floats are IEEE-754 doubles and round every product, sum, quotient and square root on
its own, as the kernels do; the scripts write each formula in the grouping the operation states.
"""

from fractions import Fraction
import math


def fma(a, b, c):
    """a·b + c rounded once, as a contracting compiler computes it."""
    if not all(math.isfinite(x) for x in (a, b, c)):
        return (a * b) + c  # what is infinite or NaN stays so either way
    exact = Fraction(a) * Fraction(b) + Fraction(c)
    try:
        return float(exact)
    except OverflowError:
        return math.copysign(math.inf, exact)


def special(x):
    """The tests' names for the values that have no literal, or None."""
    if math.isnan(x):
        return "QNAN"
    if math.isinf(x):
        return "INF" if x > 0 else "-INF"
    return None


def hexa(x):
    """A C++ literal with the exact bits of x, trailing zeros of the fraction dropped."""
    x = float(x)
    if special(x):
        return special(x)
    if x == 0.0:
        return "-0.0" if math.copysign(1.0, x) < 0 else "0.0"
    mantissa, exponent = x.hex().split("p")
    return mantissa.rstrip("0").rstrip(".") + "p" + exponent


def dec(x):
    """An input as the tests write it: the shortest decimal that reads back to the same bits."""
    x = float(x)
    return special(x) or repr(x)


def same(a, b):
    return all((math.isnan(x) and math.isnan(y)) or (x == y and math.copysign(1, x) == math.copysign(1, y))
               for x, y in zip(a, b))


def report(stated, alternatives):
    for name, values in alternatives.items():
        print(f"//   {name}: {'caught' if not same(stated, values) else 'NOT caught'}")
