// Byte sources and sinks over descriptors, and whole writes: the frame protocol's over any
// sink, and the one writer to a descriptor, with its ways of waiting named, that standard
// error, the progress channel and the fault path's text sink share.
//
// Free of <expected>: the fuzz target builds the frame code over this with a clang whose
// standard library lacks it.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <sys/types.h>

namespace halvo_platform {

// With the meaning of ::read and ::write: a byte count, 0 at the end of input, or -1 with
// errno set. A function rather than a descriptor, so that tests and fuzzers can feed bytes
// from memory.
using ReadFn = std::function<ssize_t(void* buffer, std::size_t size)>;
using WriteFn = std::function<ssize_t(const void* data, std::size_t size)>;

// ::read and ::write on `fd`; on a descriptor in non-blocking mode they wait (poll) where the
// call would block, so that EAGAIN never reaches the caller.
ReadFn descriptorReader(int fd);
WriteFn descriptorWriter(int fd);

// Writes all of `bytes`, retrying short writes and EINTR. Returns 0, or the errno of the write
// that failed (EIO for one that moved nothing).
int writeFully(const WriteFn& write, std::span<const std::byte> bytes);

// What a write to a descriptor does where the descriptor takes no bytes now.
enum class WaitPolicy {
    // Polls until it does: a descriptor in non-blocking mode, as a parent may hand one over, is
    // written whole all the same.
    wait,
    // Ends the call with EAGAIN. For a descriptor in non-blocking mode, whose write says so.
    never_wait,
    // Ends the call with EAGAIN, for a descriptor that may block: before each write, poll
    // without a timeout says whether it takes bytes now (a write retried after EINTR is not
    // asked about again).
    never_wait_polled,
    // Waits for it at most ten times, by a poll of up to 100 ms, then drops the rest. For a
    // signal handler: no lock, no allocation.
    signal_safe,
};

struct DescriptorWrite {
    std::size_t written = 0;  // bytes written before the call ended
    int error = 0;            // 0 when all were; else the errno that ended it, EIO for a write
                              // that moved nothing, EAGAIN where the policy did not wait
};

// Writes `bytes` to `fd` with write(2), retrying short writes and EINTR, and waiting as
// `policy` says. Async-signal-safe.
DescriptorWrite writeToDescriptor(int fd, std::span<const std::byte> bytes, WaitPolicy policy) noexcept;

}  // namespace halvo_platform
