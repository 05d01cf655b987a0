// The error return trace of the running case (harness side).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <source_location>
#include <span>
#include <string>

namespace halvo_platform {

// One place that passed an error up. The source position is taken at the place itself, so
// it stays exact when the optimiser merges several identical error exits into one; the
// address is where the code stood when it recorded, which such merged exits share.
struct ErrorSite {
    std::source_location where;
    std::uintptr_t address = 0;
};

struct ErrorTrace {
    std::array<ErrorSite, 32> sites{};  // innermost first
    std::size_t count = 0;
    std::span<const ErrorSite> entries() const { return {sites.data(), count}; }
};

void clearErrorTrace();
const ErrorTrace& errorTrace();

// The trace in the lines of a stack trace: "{file}:{line}: 0x{address} in {function}
// ({binary})", then the source line where the file can be read.
std::string formatErrorTrace(std::span<const ErrorSite> sites);

// A compiler's function signature without its return type and template-argument list:
// "Status ns::f(T) [with T = double]" becomes "ns::f(T)". Anything it cannot take apart is
// returned whole.
std::string_view bareFunctionName(std::string_view signature);

}  // namespace halvo_platform
