#include "platform/output/format.hpp"

#include <array>
#include <charconv>

namespace halvo_platform {
namespace {

template <typename T, typename... Base>
std::string toChars(T value, Base... base) {
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, base...);
    if (ec != std::errc{}) return "?";
    return std::string(buffer.data(), end);
}

}  // namespace

std::string formatShortest(double value) { return toChars(value); }
std::string formatShortest(float value) { return toChars(value); }
std::string formatHex(std::uint64_t value) { return toChars(value, 16); }

}  // namespace halvo_platform
