// Number formatting shared by the harness's messages and its traces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace halvo_platform {

// Shortest text that reads back to the same value ("0.1", "1e-10", "nan", "-inf").
std::string formatShortest(double value);
std::string formatShortest(float value);

// Room for the hexadecimal digits of any 64-bit value.
using HexDigits = std::array<char, 16>;

// Lower-case hexadecimal without prefix, written into `digits`; the text is a view of it.
// Async-signal-safe: no allocation, no lock.
std::string_view hexDigits(std::uint64_t value, HexDigits& digits) noexcept;

// The same text as a string.
std::string formatHex(std::uint64_t value);

}  // namespace halvo_platform
