/*
 * Prepares the process before the harness runs: platformStartup first raises the soft stack limit,
 * then installs the signal handlers. The fault handler runs on a static alternate stack, prints
 * the signal, the address and a trace starting at the faulting instruction, and aborts.
 */
#include "platform/startup.hpp"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <ucontext.h>

#include "platform/format.hpp"
#include "platform/output.hpp"
#include "platform/stack_trace.hpp"

namespace halvo_platform {
namespace {

// 16 MiB.
constexpr rlim_t kWantedStack = 16u * 1024u * 1024u;

void raiseStackLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_STACK, &limit) != 0) return;
    // An unlimited soft limit, or one that is already large enough, is left alone.
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kWantedStack) return;
    // Capped by the hard limit, e.g. hard 8 MiB and soft 4 MiB give 8 MiB; the check below skips
    // the call when the cap is no higher than the current limit.
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? kWantedStack : std::min(kWantedStack, limit.rlim_max);
    if (wanted <= limit.rlim_cur) return;
    limit.rlim_cur = wanted;
    (void)::setrlimit(RLIMIT_STACK, &limit);
}

const char* signalDescription(int signal) {
    switch (signal) {
        case SIGSEGV: return "Segmentation fault";
        case SIGILL: return "Illegal instruction";
        case SIGBUS: return "Bus error";
        case SIGFPE: return "Arithmetic exception";
    }
    return "Fatal signal";
}

void onFault(int signal, siginfo_t* info, void* context) {
    // The default action comes back first, so a second fault inside the handler ends the process
    // instead of re-entering it.
    std::signal(signal, SIG_DFL);
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    writeStderr(std::string(signalDescription(signal)) + " at address 0x" + formatHex(address) + "\n");

    // Start the trace at the interrupted instruction, not inside this handler.
    const auto* uc = static_cast<const ucontext_t*>(context);
    // The interrupted instruction pointer, read from the saved x86-64 register context.
    const auto pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    std::array<std::uintptr_t, 64> frames{};
    std::size_t n = captureStack(frames);
    // The walk starts inside the handler, so searching for pc drops the handler's frames; if the
    // unwinder never reaches pc, only the faulting address is printed. Both paths pass
    // first_is_exact, because pc is a faulting instruction, not a return address.
    const auto* at = std::find(frames.begin(), frames.begin() + n, pc);
    if (at == frames.begin() + n) {
        writeStderr(formatStackTrace(std::span(&pc, 1), true));
    } else {
        writeStderr(formatStackTrace(std::span(at, frames.begin() + n), true));
    }
    // SIGABRT is reset to its default so that abort ends the process even if a handler had been
    // set for it.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void onBrokenPipe(int) {}

void installHandlers() {
    // Static, so it lives as long as the process; after a stack overflow the thread's own stack
    // has no room left for the handler.
    static std::array<char, 256 * 1024> alternate_stack;
    stack_t ss{};
    ss.ss_sp = alternate_stack.data();
    ss.ss_size = alternate_stack.size();
    (void)::sigaltstack(&ss, nullptr);

    struct sigaction fault{};
    fault.sa_sigaction = onFault;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&fault.sa_mask);
    for (int signal : {SIGSEGV, SIGILL, SIGBUS, SIGFPE}) (void)::sigaction(signal, &fault, nullptr);

    struct sigaction pipe{};
    pipe.sa_handler = onBrokenPipe;
    sigemptyset(&pipe.sa_mask);
    (void)::sigaction(SIGPIPE, &pipe, nullptr);
}

}  // namespace

void platformStartup() {
    raiseStackLimit();
    installHandlers();
}

}  // namespace halvo_platform
