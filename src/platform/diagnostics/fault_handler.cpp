#include "platform/diagnostics/fault_handler.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <ctime>
#include <setjmp.h>
#include <span>
#include <ucontext.h>
#include <unistd.h>

#include "platform/diagnostics/stack_trace.hpp"
#include "platform/diagnostics/text_sink.hpp"
#include "platform/output/stderr_writer.hpp"

namespace halvo_platform {
namespace {

// Long enough to read the debug information of a large executable, short enough that a
// stuck report does not keep a parent waiting.
constexpr unsigned kWatchdogSeconds = 5;

std::string_view signalDescription(int signal) {
    switch (signal) {
        case SIGSEGV: return "Segmentation fault";
        case SIGILL: return "Illegal instruction";
        case SIGBUS: return "Bus error";
        case SIGFPE: return "Arithmetic exception";
    }
    return "Fatal signal";
}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    (void)::sigaction(signal, &action, nullptr);
}

void unblock(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    (void)::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// The watchdog is a timer made at start-up that raises SIGABRT itself: with SIGABRT at its
// default action the kernel ends the process when it fires, however stuck the handler is,
// with no code of ours (or of a sanitizer's runtime, which may hold back other signals) to run.
timer_t watchdog_timer{};
bool have_watchdog_timer = false;

void makeWatchdog() {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGABRT;
    have_watchdog_timer = ::timer_create(CLOCK_MONOTONIC, &event, &watchdog_timer) == 0;
}

void onAlarm(int) { abortProcess(); }

void startWatchdog() {
    setHandler(SIGABRT, SIG_DFL);
    unblock(SIGABRT);
    itimerspec expiry{};
    expiry.it_value.tv_sec = kWatchdogSeconds;
    if (have_watchdog_timer && ::timer_settime(watchdog_timer, 0, &expiry, nullptr) == 0) return;
    setHandler(SIGALRM, onAlarm);
    unblock(SIGALRM);
    (void)::alarm(kWatchdogSeconds);
}

void writeFaultLine(int signal, const siginfo_t& info) {
    DescriptorSink sink(STDERR_FILENO);
    sink.put(signalDescription(signal));
    // kill, sigqueue, tkill and the like carry the sender, not an address; so does a fault the
    // kernel cannot place, such as a general-protection fault.
    if (info.si_code <= 0) {
        sink.put(" sent by pid ");
        sink.putDecimal(info.si_pid);
    } else if (info.si_code == SI_KERNEL) {
        sink.put(" at an unknown address");
    } else {
        sink.put(" at address 0x");
        sink.putHex(reinterpret_cast<std::uintptr_t>(info.si_addr));
    }
    sink.put("\n");
}

// Where a fault inside the capture of the trace goes back to, on the reporting thread alone.
sigjmp_buf capture_fault;
std::atomic<bool> capturing{false};

// The unwinder, interrupted in the middle of its own work (installing the frame a throw lands
// in, say), may find garbage where it reads the stack, and fault: then no frame is captured.
std::size_t captureUnlessItFaults(std::span<std::uintptr_t> frames) {
    if (::sigsetjmp(capture_fault, 1) != 0) {
        capturing.store(false);
        return 0;
    }
    capturing.store(true);
    const std::size_t n = captureStackInSignalHandler(frames);
    capturing.store(false);
    return n;
}

// From the interrupted instruction on, not from inside this handler; the faulting address
// alone where the stack cannot be captured.
void writeFaultTrace(const ucontext_t& context) {
    const auto pc = static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
    std::array<std::uintptr_t, 64> frames{};
    const std::size_t n = captureUnlessItFaults(frames);
    const auto* at = std::find(frames.begin(), frames.begin() + n, pc);
    if (at == frames.begin() + n) {
        writeStackTraceInSignalHandler(STDERR_FILENO, std::span(&pc, 1), true);
    } else {
        writeStackTraceInSignalHandler(STDERR_FILENO, std::span(at, frames.begin() + n), true);
    }
}

// The thread that is reporting a fault, 0 while none is.
std::atomic<pid_t> reporting_thread{0};

void onFault(int signal, siginfo_t* info, void* context) {
    const pid_t self = ::gettid();
    pid_t reporter = 0;
    if (!reporting_thread.compare_exchange_strong(reporter, self)) {
        if (reporter == self) {  // a fault inside the report
            if (capturing.load()) ::siglongjmp(capture_fault, 1);
            abortProcess();
        }
        noteThreadParkedForGood();
        for (;;) ::pause();  // the first report ends the process
    }
    startWatchdog();  // one system call, and not even the first line may block for good
    eraseStatusLineFromSignalHandler();
    writeFaultLine(signal, *info);
    writeFaultTrace(*static_cast<const ucontext_t*>(context));
    abortProcess();
}

// Lets a write fail with its error (EPIPE, EFBIG) instead of killing the process.
void onHarmlessSignal(int) {}

// Ctrl-C, a hang-up or a polite kill: leave a clean screen, then end as the signal's default
// action does, so that the parent sees the usual status.
void onInterrupt(int signal) {
    eraseStatusLineFromSignalHandler();
    setHandler(signal, SIG_DFL);
    unblock(signal);
    (void)::raise(signal);
}

}  // namespace

void installSignalHandlers() {
    static std::array<char, kSignalStackBytes> alternate_stack;
    stack_t ss{};
    ss.ss_sp = alternate_stack.data();
    ss.ss_size = alternate_stack.size();
    (void)::sigaltstack(&ss, nullptr);

    // SA_NODEFER: a fault inside the handler enters it again, which aborts at once, instead
    // of meeting a blocked signal, which the kernel turns into a plain SIGSEGV kill.
    struct sigaction fault{};
    fault.sa_sigaction = onFault;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&fault.sa_mask);
    sigset_t faults;
    sigemptyset(&faults);
    for (int signal : {SIGSEGV, SIGILL, SIGBUS, SIGFPE}) {
        (void)::sigaction(signal, &fault, nullptr);
        sigaddset(&faults, signal);
    }
    // A parent may pass them on blocked, and the kernel kills for a blocked fault without
    // running the handler. Before any thread starts, so that every thread inherits the mask.
    (void)::sigprocmask(SIG_UNBLOCK, &faults, nullptr);

    setHandler(SIGPIPE, onHarmlessSignal);
    setHandler(SIGXFSZ, onHarmlessSignal);

    // Only where the default action stands: what the parent ignores (nohup, a background job)
    // stays ignored.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction inherited{};
        if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_DFL) {
            setHandler(signal, onInterrupt);
        }
    }
    makeWatchdog();
}

[[noreturn]] void abortProcess() noexcept {
    setHandler(SIGABRT, SIG_DFL);
    unblock(SIGABRT);
    (void)::raise(SIGABRT);
    std::abort();
}

}  // namespace halvo_platform
