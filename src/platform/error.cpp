/*
 * Keeps one process-wide error return trace. fail and noteErrorReturn each append the address
 * their caller returns to. clearErrorTrace empties the trace, and runCase calls it before each
 * case, so errorTrace shows only the current case.
 */
#include "platform/error_trace.hpp"
#include "platform/platform.hpp"

namespace halvo_platform {
namespace {

ErrorTrace current_trace;

void record(std::uintptr_t address) {
    // Entries past the array's 32 are dropped silently, so a long chain keeps its innermost 32.
    if (current_trace.count < current_trace.addresses.size()) {
        current_trace.addresses[current_trace.count] = address;
        ++current_trace.count;
    }
}

}  // namespace

std::string_view errorName(Error e) {
    switch (e) {
        case Error::OutOfMemory: return "OutOfMemory";
        case Error::TestExpectedApproxEqAbs: return "TestExpectedApproxEqAbs";
        case Error::TestUnexpectedResult: return "TestUnexpectedResult";
        case Error::SkipTest: return "SkipTest";
    }
    // Reached only for a value outside the named enumerators.
    return "UnknownError";
}

void noteErrorReturn() {
    record(reinterpret_cast<std::uintptr_t>(__builtin_extract_return_addr(__builtin_return_address(0))));
}

std::unexpected<Error> fail(Error e) {
    record(reinterpret_cast<std::uintptr_t>(__builtin_extract_return_addr(__builtin_return_address(0))));
    return std::unexpected(e);
}

// Only the count is reset; entries() never shows the stale addresses beyond it.
void clearErrorTrace() { current_trace.count = 0; }

const ErrorTrace& errorTrace() { return current_trace; }

}  // namespace halvo_platform
