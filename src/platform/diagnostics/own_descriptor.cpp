/*
 * Opens a file and, when it lands on 0, 1 or 2, moves it to the lowest free descriptor from 3 on,
 * closing the low number.
 */
#include "platform/diagnostics/own_descriptor.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace halvo_platform {
namespace {

constexpr int kFirstOwnDescriptor = 3;

}  // namespace

int openOwnDescriptor(const char* path, int flags) {
    const int fd = ::open(path, flags | O_CLOEXEC);
    if (fd < 0 || fd >= kFirstOwnDescriptor) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstOwnDescriptor);
    // Saved before close, which may change errno, so a failed move returns -1 with the
    // duplication's error.
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

}  // namespace halvo_platform
