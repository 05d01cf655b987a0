#include "platform/output/byte_io.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace halvo_platform {
namespace {

// A descriptor in non-blocking mode, as a parent may hand one over, is waited for rather than
// given up on: EAGAIN says "not yet", not "never".
bool waitedFor(int fd, short events) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd polled{fd, events, 0};
    while (::poll(&polled, 1, -1) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

ReadFn descriptorReader(int fd) {
    return [fd](void* buffer, std::size_t size) {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, size);
            if (n >= 0 || !waitedFor(fd, POLLIN)) return n;
        }
    };
}

WriteFn descriptorWriter(int fd) {
    return [fd](const void* data, std::size_t size) {
        for (;;) {
            const ssize_t n = ::write(fd, data, size);
            if (n >= 0 || !waitedFor(fd, POLLOUT)) return n;
        }
    };
}

int writeFully(const WriteFn& write, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that moves nothing would loop for ever.
        if (n == 0) return EIO;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return 0;
}

int writeFully(int fd, std::span<const std::byte> bytes) {
    return writeFully(descriptorWriter(fd), bytes);
}

}  // namespace halvo_platform
