// Capturing and printing stack traces.
//
// captureStack is cheap: it walks the frames and reads no debug information. Printing
// symbolises lazily, on first use, from the executable's own debug information (or the
// separate debug file its build id or debug link names); a stripped executable prints
// addresses only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace halvo_platform {

// Fills `out` with the return addresses of the calling frames, skipping `skip` frames above
// the caller. Returns how many it stored.
std::size_t captureStack(std::span<std::uintptr_t> out, std::size_t skip = 0);

// One line per frame: "{file}:{line}: 0x{address} in {function} ({binary})", then the source
// line where the file can be read. Return addresses are looked up one byte back, so that a
// call at the end of a function is attributed to the call; pass `first_is_exact` when the
// first address is a faulting instruction rather than a return address.
std::string formatStackTrace(std::span<const std::uintptr_t> addresses, bool first_is_exact = false);

// The trace of the caller, formatted; `skip` frames above the caller are left out.
std::string formatCurrentStack(std::size_t skip = 0);

}  // namespace halvo_platform
