/*
 * Turns HALVO_PROGRESS_FD into a progress channel and writes one line per case to it.
 * fromEnvironment checks the value in order: a number, not reserved, then open. At the first
 * failure it returns a closed channel (fd -1) with a warning. caseStarted does nothing on a closed
 * channel, and the first failed write closes it, so later cases write nothing.
 */
#include "platform/progress_channel.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "platform/byte_io.hpp"
#include "platform/platform.hpp"

namespace halvo_platform {
namespace {

constexpr char kVariable[] = "HALVO_PROGRESS_FD";

void warn(const std::string& message) { log(LogLevel::warn, "harness", message); }

}  // namespace

std::optional<int> parseDescriptorNumber(std::string_view text) {
    // std::from_chars alone would take a leading minus, so "-1" is refused here, as are "+3" and "
    // 3".
    const bool digits_only =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits_only) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A digit string too large for an int, such as "99999999999", fails with result_out_of_range
    // and is no number.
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
    if (std::find(reserved.begin(), reserved.end(), *fd) != reserved.end()) {
        warn(setting + " names a descriptor the harness itself writes on; progress reports are off");
        return {};
    }
    // F_GETFD fails on a descriptor that is not open; an open one passes whether or not it takes
    // writes.
    if (::fcntl(*fd, F_GETFD) == -1) {
        warn(setting + " names a descriptor that is not open; progress reports are off");
        return {};
    }
    return ProgressChannel(*fd);
}

void ProgressChannel::caseStarted(std::size_t position, std::size_t count, std::string_view name) {
    if (fd_ < 0) return;
    // Position 3 of 10 for case "m.a" gives "3/10 m.a\n".
    std::string line = std::to_string(position) + "/" + std::to_string(count) + " ";
    line += name;
    line += '\n';
    // A nonzero result is the errno of the failed write. Setting fd_ to -1 means the warning is
    // given once, not once per case.
    if (const int error = writeFully(fd_, std::as_bytes(std::span(line))); error != 0) {
        warn("progress reports to descriptor " + std::to_string(fd_) + " stopped: " + std::strerror(error));
        fd_ = -1;
    }
}

}  // namespace halvo_platform
