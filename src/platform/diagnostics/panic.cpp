#include "platform/diagnostics/panic.hpp"

#include <atomic>
#include <string>
#include <unistd.h>

#include "platform/diagnostics/fault_handler.hpp"
#include "platform/diagnostics/stack_trace.hpp"
#include "platform/output/stderr_writer.hpp"

namespace halvo_platform {

void panic(std::string_view message) {
    // A panic while printing a panic must not loop: the second one aborts at once.
    static std::atomic<bool> panicking{false};
    if (panicking.exchange(true)) abortProcess();
    std::string text = "thread " + std::to_string(::gettid()) + " panic: ";
    text += message;
    text += '\n';
    writeStderr(text);
    writeStderr(formatCurrentStack(1));
    abortProcess();
}

}  // namespace halvo_platform
