// The threads the program starts for itself, made ready for the fault handler: each has a stack
// of a fixed size, where a thread would otherwise take the soft RLIMIT_STACK as it was at exec
// (as little as 16 KiB), and an alternate signal stack of its own, on which a fault on it is
// reported as fully as one on the main thread. The signal stack is released when the thread ends.
#pragma once

#include <functional>
#include <pthread.h>

namespace halvo_platform {

class ProgramThread {
public:
    ProgramThread() = default;
    ~ProgramThread();  // joins
    ProgramThread(const ProgramThread&) = delete;
    ProgramThread& operator=(const ProgramThread&) = delete;

    // Runs `body` on a new thread, unless one runs already. False, with nothing started, when no
    // thread or no signal stack could be had.
    bool start(std::function<void()> body);

    // Waits for the thread to end, if one runs.
    void join();

private:
    static void* run(void* self);

    std::function<void()> body_;
    void* signal_stack_ = nullptr;  // the mapping, guard page included
    pthread_t thread_{};
    bool running_ = false;
};

}  // namespace halvo_platform
