// The build-time constructor: a transform from a row-major table fixed at build time. The build
// refuses a table with a NaN or an infinite entry, and one whose determinant, taken exactly from
// the sixteen doubles as real numbers, is 0 or below the kernel's zero bound 1e-15 in magnitude
// (compared exactly). No rounding enters the verdict: a rounded expansion can leave a residue far
// from 0 for a singular table, lose the determinant of a regular one that PGL4.det itself
// computes exactly (−30000 from five-digit entries), and land on either side of the bound when
// the determinant lies within an ulp of it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "halvo_kernel/homvec4.hpp"
#include "halvo_kernel/pgl4.hpp"

namespace halvo_kernel {
namespace detail {

enum class TableFault : std::uint8_t { none, notFinite, singular, belowZeroBound };

// Every finite double is ±m·2^e with an integer m < 2⁵³ and e ≥ −1074, subnormals included; so
// a product of four entries is an integer times 2^LOWEST_EXPONENT, and below 2⁴⁰⁹⁶. The terms
// of either sign are summed apart, each sum, of at most 24 such products, below 2⁴¹⁰¹: in units
// of 2^LOWEST_EXPONENT that takes WIDE_BITS bits, held as 32-bit limbs with the most significant
// first, so that the array's own comparison compares the numbers.
inline constexpr int LOWEST_EXPONENT = 4 * -1074;
inline constexpr int WIDE_BITS = 4101 - LOWEST_EXPONENT;
using Wide = std::array<std::uint32_t, (WIDE_BITS + 31) / 32>;

// A finite double as ±mantissa·2^exponent, exactly: a subnormal has no hidden bit and the
// exponent of the smallest normal.
struct Dyadic {
    bool negative;
    std::uint64_t mantissa;
    int exponent;
};

consteval bool isFinite(double x) { return ((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff) != 0x7ff; }

consteval Dyadic dyadic(double x) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0) return {x < 0.0, fraction, -1074};
    return {x < 0.0, fraction | (std::uint64_t{1} << 52), field - 1075};
}

// Four mantissas below 2⁵³ make at most 212 bits; least significant limb first.
using Mantissas = std::array<std::uint32_t, 7>;

// p·m for an m < 2⁵³, where the result still fits (all four factors together stay below 2²¹²).
consteval Mantissas times(const Mantissas& p, std::uint64_t m) {
    const std::uint64_t digits[2] = {m & 0xffffffff, m >> 32};
    Mantissas result{};
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == 0) continue;  // most limbs, while the product is short
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < 2 && i + j < result.size(); ++j) {
            const std::uint64_t t = result[i + j] + (p[i] * digits[j]) + carry;  // below 2⁶⁴
            result[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (i + 2 < result.size()) result[i + 2] = static_cast<std::uint32_t>(carry);
    }
    return result;
}

// Adds the magnitude of the product of four factors to sum, without rounding.
consteval void addProduct(Wide& sum, const std::array<Dyadic, 4>& factors) {
    Mantissas p{1};
    int exponent = 0;
    for (const Dyadic& x : factors) {
        if (x.mantissa == 0) return;
        p = times(p, x.mantissa);
        exponent += x.exponent;
    }
    // p·2^shift in units of 2^LOWEST_EXPONENT: shifted first by the bits below a whole limb,
    // then added limb by limb from the end of sum that holds its least significant limb.
    const auto shift = static_cast<std::size_t>(exponent - LOWEST_EXPONENT);
    std::array<std::uint32_t, 8> shifted{};
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::uint64_t limb = std::uint64_t{p[i]} << (shift % 32);
        shifted[i] |= static_cast<std::uint32_t>(limb);
        shifted[i + 1] = static_cast<std::uint32_t>(limb >> 32);
    }
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < shifted.size() || carry != 0; ++i) {
        std::uint32_t& limb = sum[sum.size() - 1 - (shift / 32) - i];
        const std::uint64_t t = std::uint64_t{limb} + (i < shifted.size() ? shifted[i] : 0) + carry;
        limb = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
}

// The determinant as the 24 signed products of four entries, one from each row and column,
// summed exactly; then compared with 0 and with ZERO_BOUND, itself an exact double.
consteval TableFault tableFault(const RowMajor4& table) {
    std::array<std::array<Dyadic, 4>, 4> entry{};
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (!isFinite(table[r][c])) return TableFault::notFinite;
            entry[r][c] = dyadic(table[r][c]);
        }
    }
    Wide plus{};
    Wide minus{};
    for (std::size_t c0 = 0; c0 < 4; ++c0) {
        for (std::size_t c1 = 0; c1 < 4; ++c1) {
            for (std::size_t c2 = 0; c2 < 4; ++c2) {
                if (c1 == c0 || c2 == c0 || c2 == c1) continue;
                const std::array<std::size_t, 4> col{c0, c1, c2, 6 - c0 - c1 - c2};
                // The sign of the permutation by its inversions, times the signs of the entries.
                bool negative = false;
                for (std::size_t i = 0; i < 4; ++i) {
                    for (std::size_t j = i + 1; j < 4; ++j) negative ^= col[i] > col[j];
                    negative ^= entry[i][col[i]].negative;
                }
                addProduct(negative ? minus : plus,
                           {entry[0][col[0]], entry[1][col[1]], entry[2][col[2]], entry[3][col[3]]});
            }
        }
    }
    if (plus == minus) return TableFault::singular;
    // |plus − minus| < ZERO_BOUND exactly when the larger sum is below the smaller one plus it.
    Wide& larger = plus < minus ? minus : plus;
    Wide& smaller = plus < minus ? plus : minus;
    addProduct(smaller, {dyadic(ZERO_BOUND), dyadic(1.0), dyadic(1.0), dyadic(1.0)});
    return larger < smaller ? TableFault::belowZeroBound : TableFault::none;
}

}  // namespace detail

// The table stays in the compiler's instantiation line, so a refusal shows which table it was.
template <RowMajor4 table>
constexpr PGL4 pglFromHomogeneous() {
    constexpr detail::TableFault fault = detail::tableFault(table);
    static_assert(fault != detail::TableFault::notFinite,
                  "pglFromHomogeneous: the table holds a NaN or an infinity; give finite entries");
    static_assert(fault != detail::TableFault::singular,
                  "pglFromHomogeneous: the table is singular (its determinant is 0); give a table of "
                  "full rank");
    static_assert(fault != detail::TableFault::belowZeroBound,
                  "pglFromHomogeneous: the table is nearly singular, its determinant is below 1e-15 in "
                  "magnitude; scale the table up, which names the same projective map");
    return PGL4::fromRowMajor(table);
}

}  // namespace halvo_kernel
