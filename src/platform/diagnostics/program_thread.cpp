#include "platform/diagnostics/program_thread.hpp"

#include <csignal>
#include <cstddef>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

#include "platform/diagnostics/fault_handler.hpp"

namespace halvo_platform {
namespace {

// Far more than the program's threads use; untouched pages cost nothing.
constexpr std::size_t kThreadStackBytes = 1024 * 1024;

// Left inaccessible below the signal stack, so that running over it faults instead of writing
// over whatever lies below.
std::size_t guardBytes() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

}  // namespace

ProgramThread::~ProgramThread() { join(); }

bool ProgramThread::start(std::function<void()> body) {
    if (running_) return false;
    const std::size_t mapping_bytes = guardBytes() + kSignalStackBytes;
    void* mapping =
        ::mmap(nullptr, mapping_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return false;
    (void)::mprotect(mapping, guardBytes(), PROT_NONE);

    body_ = std::move(body);
    signal_stack_ = mapping;
    pthread_attr_t attributes;
    running_ = ::pthread_attr_init(&attributes) == 0;
    if (running_) {
        running_ = ::pthread_attr_setstacksize(&attributes, kThreadStackBytes) == 0 &&
                   ::pthread_create(&thread_, &attributes, run, this) == 0;
        (void)::pthread_attr_destroy(&attributes);
    }
    if (!running_) {
        (void)::munmap(mapping, mapping_bytes);
        signal_stack_ = nullptr;
        body_ = nullptr;
    }
    return running_;
}

void ProgramThread::join() {
    if (!running_) return;
    (void)::pthread_join(thread_, nullptr);
    running_ = false;
    signal_stack_ = nullptr;
    body_ = nullptr;
}

void* ProgramThread::run(void* self) {
    auto& thread = *static_cast<ProgramThread*>(self);
    stack_t ours{};
    ours.ss_sp = static_cast<char*>(thread.signal_stack_) + guardBytes();
    ours.ss_size = kSignalStackBytes;
    stack_t previous{};
    const bool installed = ::sigaltstack(&ours, &previous) == 0;
    thread.body_();
    // Whatever ours replaced (a sanitizer's runtime gives each thread one) is put back, for its
    // owner to release.
    if (installed) (void)::sigaltstack(&previous, nullptr);
    (void)::munmap(thread.signal_stack_, guardBytes() + kSignalStackBytes);
    return nullptr;
}

}  // namespace halvo_platform
