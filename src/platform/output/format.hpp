// Number formatting shared by the harness's messages.
#pragma once

#include <cstdint>
#include <string>

namespace halvo_platform {

// Shortest text that reads back to the same value ("0.1", "1e-10", "nan", "-inf").
std::string formatShortest(double value);
std::string formatShortest(float value);

// Lower-case hexadecimal without prefix.
std::string formatHex(std::uint64_t value);

}  // namespace halvo_platform
