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

DescriptorWrite writeToDescriptor(int fd, std::span<const std::byte> bytes, WaitPolicy policy) noexcept {
    DescriptorWrite result;
    int waits = 0;
    bool ask_first = policy == WaitPolicy::never_wait_polled;
    while (result.written < bytes.size()) {
        if (ask_first) {
            pollfd polled{fd, POLLOUT, 0};
            int ready = 0;
            while ((ready = ::poll(&polled, 1, 0)) < 0 && errno == EINTR) {
            }
            if (ready <= 0) {
                result.error = ready < 0 ? errno : EAGAIN;
                return result;
            }
            // POLLERR or POLLHUP: the write says what went wrong.
        }
        const ssize_t n = ::write(fd, bytes.data() + result.written, bytes.size() - result.written);
        if (n > 0) {
            result.written += static_cast<std::size_t>(n);
            ask_first = policy == WaitPolicy::never_wait_polled;
            continue;
        }
        // A write that moves nothing would loop for ever.
        const int error = n == 0 ? EIO : errno;
        if (error == EINTR) {
            ask_first = false;
            continue;
        }
        if ((error == EAGAIN || error == EWOULDBLOCK) && policy == WaitPolicy::wait) {
            if (waitedFor(fd, POLLOUT)) continue;
            result.error = errno;  // the poll's
            return result;
        }
        if ((error == EAGAIN || error == EWOULDBLOCK) && policy == WaitPolicy::signal_safe && ++waits <= 10) {
            pollfd ready{fd, POLLOUT, 0};
            (void)::poll(&ready, 1, 100);
            continue;
        }
        result.error = error;
        return result;
    }
    return result;
}

}  // namespace halvo_platform
