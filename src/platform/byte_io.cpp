/*
 * Wraps a file descriptor's read and write as ReadFn and WriteFn callables, then loops such
 * callables until a whole buffer has moved. writeFully returns 0 or an errno value. readFully
 * returns a ReadStatus that tells an end before any byte from an end partway through.
 */
#include "platform/byte_io.hpp"

#include <cerrno>
#include <unistd.h>

namespace halvo_platform {

ReadFn descriptorReader(int fd) {
    // fd is captured by value, so the callable keeps the number and nothing else.
    return [fd](void* buffer, std::size_t size) { return ::read(fd, buffer, size); };
}

WriteFn descriptorWriter(int fd) {
    return [fd](const void* data, std::size_t size) { return ::write(fd, data, size); };
}

int writeFully(const WriteFn& write, std::span<const std::byte> bytes) {
    // An empty span returns 0 without calling write.
    while (!bytes.empty()) {
        const ssize_t n = write(bytes.data(), bytes.size());
        // An interrupted call moved no bytes and is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that moves nothing would loop for ever.
        if (n == 0) return EIO;
        // A short write moves the span past the bytes written, and the loop resends the rest.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return 0;
}

int writeFully(int fd, std::span<const std::byte> bytes) {
    return writeFully(descriptorWriter(fd), bytes);
}

ReadStatus readFully(const ReadFn& read, std::span<std::byte> buffer) {
    std::size_t got = 0;
    // An empty buffer returns complete without calling read.
    while (got < buffer.size()) {
        const ssize_t n = read(buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadStatus::failed;
        // Zero bytes means end of input: ended if nothing came, truncated if some bytes came
        // first.
        if (n == 0) return got == 0 ? ReadStatus::ended : ReadStatus::truncated;
        got += static_cast<std::size_t>(n);
    }
    return ReadStatus::complete;
}

}  // namespace halvo_platform
