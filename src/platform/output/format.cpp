/*
 * Formats numbers as text. Floating values use std::to_chars's shortest round-trip form. Unsigned
 * 64-bit values become lower-case hexadecimal, built right to left into a caller's fixed buffer,
 * so only formatHex allocates.
 */
#include "platform/output/format.hpp"

#include <array>
#include <charconv>

namespace halvo_platform {
namespace {

template <typename T>
std::string toChars(T value) {
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // std::to_chars fails only when the buffer is too small; "?" is returned then.
    if (ec != std::errc{}) return "?";
    return std::string(buffer.data(), end);
}

}  // namespace

std::string formatShortest(double value) { return toChars(value); }
std::string formatShortest(float value) { return toChars(value); }

std::string_view hexDigits(std::uint64_t value, HexDigits& digits) noexcept {
    std::size_t n = 0;
    // A do-while writes at least one digit, so 0 gives "0"; 255 fills the last two slots with "ff"
    // and the view covers just those.
    do {
        digits[digits.size() - ++n] = "0123456789abcdef"[value % 16];
        value /= 16;
    } while (value != 0);
    return {digits.data() + digits.size() - n, n};
}

std::string formatHex(std::uint64_t value) {
    HexDigits digits;
    return std::string(hexDigits(value, digits));
}

}  // namespace halvo_platform
