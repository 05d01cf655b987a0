// Byte sources and sinks over descriptors, and whole writes: the loop that retries short
// transfers and EINTR, shared by the frame protocol and the standard-error writer.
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

// Writes all of `bytes`. Returns 0, or the errno of the write that failed.
int writeFully(const WriteFn& write, std::span<const std::byte> bytes);
int writeFully(int fd, std::span<const std::byte> bytes);

}  // namespace halvo_platform
