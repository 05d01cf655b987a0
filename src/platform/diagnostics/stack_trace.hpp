// Capturing and printing stack traces.
//
// captureStack is cheap: it walks the frames and reads no debug information. Printing
// symbolises lazily, on first use, from the executable's own debug information (or the
// separate debug file its build id or debug link names); a stripped executable prints
// addresses only.
//
// captureStack, formatStackTrace and formatCurrentStack allocate and may take the unwinder's
// lock: they are not async-signal-safe. The fault handler calls captureStackInSignalHandler,
// noteThreadParkedForGood and writeStackTraceInSignalHandler instead, which are; the state they
// need is made by prepareSignalSafeTrace, at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/diagnostics/text_sink.hpp"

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

// The source file's name in a file name as libbacktrace gives it. libbacktrace joins every file
// name of a DWARF 5 line table to its directory, even a name that is absolute already (clang
// writes them so for a source outside the build folder): "{directory}/" then "/…/file.cpp".
// Directories as compilers write them hold no "//" and end in no slash, so the first "//" is
// where a join put an absolute name: the name is taken from the last slash of that run on. A
// name without "//" is returned as it is. Async-signal-safe.
std::string_view lineTableFileName(std::string_view joined);

// One frame line in the format above, for a place known by its source position; then the
// source line where the file can be read. Async-signal-safe when the sink is.
void putFrame(TextSink& sink, std::string_view file, int line, std::uintptr_t address, std::string_view function);

// Called once at start-up, right after the fault handler is installed: makes the unwinder's
// first-use allocation and the fault path's own symbolising state (no debug information is read
// yet). A fault before it ends is reported with addresses alone.
void prepareSignalSafeTrace();

// For a signal handler whose thread never runs on: if the interrupted code was inside the
// unwinder's table lookup, no signal handler unwinds from then on, on any thread (see
// captureStackInSignalHandler). Async-signal-safe.
void noteThreadParkedForGood();

// The stack of a signal handler's own thread, from the handler. Returns 0 without unwinding
// where unwinding could wait for the unwinder's lock for good: while some thread is inside
// captureStack; while the calling thread is inside the unwinder's table lookup, which in the
// static executable takes that lock for any caller (a throw, for one); and once a thread inside
// that lookup has been parked for good. A thread running on inside the lookup lets the lock go,
// so a handler on another thread may wait for it; one parked after the handler began unwinding
// is not seen, and the fault handler's watchdog ends that report. Async-signal-safe otherwise:
// no allocation, and no lock that the interrupted code can hold.
std::size_t captureStackInSignalHandler(std::span<std::uintptr_t> out);

// formatStackTrace written straight to `fd`, for a signal handler: async-signal-safe (no
// allocation, no lock; debug information is read with mmap and read(2)). Before
// prepareSignalSafeTrace, or where nothing can be symbolised, addresses alone are printed.
void writeStackTraceInSignalHandler(int fd, std::span<const std::uintptr_t> addresses, bool first_is_exact);

}  // namespace halvo_platform
