// The error return trace of the running case (harness side).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace halvo_platform {

struct ErrorTrace {
    std::array<std::uintptr_t, 32> addresses{};  // return addresses, innermost first
    std::size_t count = 0;
    std::span<const std::uintptr_t> entries() const { return {addresses.data(), count}; }
};

void clearErrorTrace();
const ErrorTrace& errorTrace();

}  // namespace halvo_platform
