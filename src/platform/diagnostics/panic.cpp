#include "platform/diagnostics/panic.hpp"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/diagnostics/stack_trace.hpp"
#include "platform/output/stderr_writer.hpp"

namespace halvo_platform {

void panic(std::string_view message) {
    // A panic while printing a panic must not loop: the second one aborts at once.
    static std::atomic<bool> panicking{false};
    if (panicking.exchange(true)) std::abort();
    std::string text = "thread " + std::to_string(::syscall(SYS_gettid)) + " panic: ";
    text += message;
    text += '\n';
    writeStderr(text);
    writeStderr(formatCurrentStack(1));
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

}  // namespace halvo_platform
