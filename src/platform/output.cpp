#include "platform/output.hpp"

#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace halvo_platform {
namespace {

std::mutex& outputLock() {
    static std::mutex lock;
    return lock;
}

BeforeWriteHook before_write = nullptr;

}  // namespace

void writeStderr(std::string_view text) {
    const std::lock_guard guard(outputLock());
    if (before_write != nullptr) before_write();
    while (!text.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void setBeforeWriteHook(BeforeWriteHook hook) {
    const std::lock_guard guard(outputLock());
    before_write = hook;
}

}  // namespace halvo_platform
