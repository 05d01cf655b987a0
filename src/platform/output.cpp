#include "platform/output.hpp"

#include <mutex>
#include <span>
#include <unistd.h>

#include "platform/byte_io.hpp"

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
    (void)writeFully(STDERR_FILENO, std::as_bytes(std::span(text)));
}

void setBeforeWriteHook(BeforeWriteHook hook) {
    const std::lock_guard guard(outputLock());
    before_write = hook;
}

}  // namespace halvo_platform
