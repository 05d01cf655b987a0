#include "platform/harness/progress_channel.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/diagnostics/own_descriptor.hpp"
#include "platform/harness/case_line.hpp"
#include "platform/output/byte_io.hpp"
#include "platform/platform.hpp"

namespace halvo_platform {
namespace {

constexpr char kVariable[] = "HALVO_PROGRESS_FD";

void warn(const std::string& message) { log(LogLevel::warn, "harness", message); }

// The terminal behind `fd` by its device number, 0 when `fd` is no terminal: /dev/tty (and
// /dev/console) is another inode than the terminal it stands for.
unsigned terminalDevice(int fd) {
    unsigned device = 0;
    if (!::isatty(fd) || ::ioctl(fd, TIOCGDEV, &device) != 0) return 0;
    return device;
}

// Compares the files, not the numbers: "3>&1" gives descriptor 3 the frame output's file.
bool sameFile(int a, int b) {
    if (a == b) return true;
    struct stat sa {};
    struct stat sb {};
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
    if (!S_ISCHR(sa.st_mode) || !S_ISCHR(sb.st_mode)) return false;
    const unsigned terminal = terminalDevice(a);
    return terminal != 0 && terminal == terminalDevice(b);
}

bool writablePipe(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
    const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    return access == O_WRONLY || access == O_RDWR;
}

// A non-blocking open file of the pipe behind `fd`, or -1 with errno (ENXIO: the pipe has no
// reader).
int ownNonBlockingFile(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return openOwnDescriptor(path.c_str(), O_WRONLY | O_NONBLOCK);
}

void warnStopped(int number, int error) {
    warn("progress reports to descriptor " + std::to_string(number) + " stopped: " + std::strerror(error));
}

}  // namespace

std::optional<int> parseDescriptorNumber(std::string_view text) {
    const bool digits_only =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits_only) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

ProgressChannel ProgressChannel::fromEnvironment(std::span<const int> reserved) {
    const char* value = std::getenv(kVariable);
    if (value == nullptr || *value == '\0') return {};
    const std::string setting = std::string(kVariable) + "=" + value;

    const std::optional<int> fd = parseDescriptorNumber(value);
    if (!fd) {
        warn(setting + " is not a descriptor number; progress reports are off");
        return {};
    }
    if (std::any_of(reserved.begin(), reserved.end(), [&](int r) { return sameFile(*fd, r); })) {
        warn(setting + " names a descriptor the harness itself writes on; progress reports are off");
        return {};
    }
    if (::fcntl(*fd, F_GETFD) == -1) {
        warn(setting + " names a descriptor that is not open; progress reports are off");
        return {};
    }
    if (!writablePipe(*fd)) return ProgressChannel(*fd, *fd, false);
    if (const int own = ownNonBlockingFile(*fd); own >= 0) return ProgressChannel(*fd, own, true);
    const int error = errno;
    // Without a reader every write fails at once, as the first one would say.
    if (error == ENXIO) {
        warnStopped(*fd, EPIPE);
        return {};
    }
    // The parent's description of a pipe may block, and another writer can fill the pipe
    // between a poll and the write: without a file of its own the channel cannot keep its word.
    warn(setting + " names a pipe that cannot be written without waiting (" + std::strerror(error) +
         "); progress reports are off");
    return {};
}

ProgressChannel::ProgressChannel(ProgressChannel&& other) noexcept { swap(other); }

ProgressChannel& ProgressChannel::operator=(ProgressChannel&& other) noexcept {
    ProgressChannel taken(std::move(other));
    swap(taken);
    return *this;
}

ProgressChannel::~ProgressChannel() {
    if (dropped_ != 0) {
        warn("progress reports to descriptor " + std::to_string(number_) + ": " + std::to_string(dropped_) + " of " +
             std::to_string(offered_) + " lines dropped, not taken by the reader in time");
    }
    closeChannel();
}

void ProgressChannel::swap(ProgressChannel& other) noexcept {
    std::swap(number_, other.number_);
    std::swap(fd_, other.fd_);
    std::swap(own_description_, other.own_description_);
    std::swap(pending_, other.pending_);
    std::swap(offered_, other.offered_);
    std::swap(dropped_, other.dropped_);
}

void ProgressChannel::closeChannel() {
    if (own_description_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    own_description_ = false;
    pending_.clear();
}

bool ProgressChannel::flushPending() {
    // The channel's own file is in non-blocking mode; any other may block, and is asked first.
    const WaitPolicy policy = own_description_ ? WaitPolicy::never_wait : WaitPolicy::never_wait_polled;
    const DescriptorWrite wrote = writeToDescriptor(fd_, std::as_bytes(std::span(pending_)), policy);
    pending_.erase(0, wrote.written);
    if (wrote.error == 0 || wrote.error == EAGAIN || wrote.error == EWOULDBLOCK) return true;
    warnStopped(number_, wrote.error);
    closeChannel();
    return false;
}

void ProgressChannel::caseStarted(std::size_t position, std::size_t count, std::string_view name) {
    if (fd_ < 0) return;
    ++offered_;
    // The rest of a line cut short goes first, so that the reader only ever sees whole lines.
    if (!flushPending()) return;
    if (!pending_.empty()) {
        ++dropped_;
        return;
    }
    const std::string line = caseLabel(position, count, name) + "\n";
    pending_ = line;
    if (!flushPending()) return;
    if (pending_.size() == line.size()) {
        ++dropped_;
        pending_.clear();
    }
}

}  // namespace halvo_platform
