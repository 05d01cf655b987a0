// The process's signal handlers: above all the fault handler, which reports SIGSEGV, SIGILL,
// SIGBUS and SIGFPE on standard error and ends the process; and the one way of aborting for
// real, which a panic takes too.
#pragma once

#include <cstddef>

namespace halvo_platform {

// The alternate signal stack of each thread, on which the fault handler runs: room for the
// report, which reads debug information there. The main thread's is made by
// installSignalHandlers, every other thread's by ProgramThread (program_thread.hpp).
inline constexpr std::size_t kSignalStackBytes = 256 * 1024;

// Installs the fault handler for SIGSEGV, SIGILL, SIGBUS and SIGFPE on an alternate signal
// stack so that a stack overflow is reported too (on every thread the program starts, whatever
// the stack limit: see kSignalStackBytes), and unblocks those four should the parent have
// blocked them. Do-nothing SIGPIPE and SIGXFSZ handlers make a write to a closed pipe or past
// the file-size limit fail (EPIPE, EFBIG) instead of killing the process. SIGINT, SIGTERM and
// SIGHUP, unless the parent ignores them, erase the status line and then end the process by
// their default action, so the parent sees the usual status. Makes the fault handler's watchdog
// timer last. Call it before any thread starts.
//
// What the fault handler guarantees, on whichever of the program's threads, whatever the
// interrupted code was doing (allocating, holding the output lock, unwinding, throwing):
// - its first line, "{signal} at address 0x{address}" for a fault, "{signal} at an unknown
//   address" for one the kernel gives no address for (a general-protection fault), or
//   "{signal} sent by pid {pid}" for a signal another process sent, is written at once with
//   write(2) from the stack: async-signal-safe, no lock, no allocation; the status line is
//   erased before it and never drawn again;
// - the stack trace after it is best effort: it takes no lock that the interrupted code may
//   hold and allocates nothing; while the unwinder may hold its lock (see
//   captureStackInSignalHandler in stack_trace.hpp: a stack being captured, or this thread
//   inside the unwinder's table lookup, as in a throw) it shows the faulting address alone, at
//   once, and so it does when unwinding the interrupted stack faults (the unwinder cut short in
//   the middle of its work);
// - the process always ends by SIGABRT: after the trace, at once on any other fault inside
//   the handler, and by a watchdog timer when the report has not ended within a few seconds.
// A fault on another thread while one is being reported waits for that report to end the
// process.
void installSignalHandlers();

// Ends the process by SIGABRT, with SIGABRT's default action restored and the signal
// unblocked first, so that no handler of it runs. Async-signal-safe.
[[noreturn]] void abortProcess() noexcept;

}  // namespace halvo_platform
