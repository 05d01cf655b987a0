// The progress channel: a descriptor a parent process hands the harness through
// HALVO_PROGRESS_FD, which gets the line "{position}/{count} {name}\n" before each case.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace halvo_platform {

// Decimal digits only, fitting an int; anything else (a sign, spaces, a letter) is no number.
std::optional<int> parseDescriptorNumber(std::string_view text);

class ProgressChannel {
public:
    ProgressChannel() = default;

    // Reads HALVO_PROGRESS_FD. Unset or empty: no channel. A value that is not a number,
    // names a closed descriptor, or names one of `reserved` (descriptors the harness itself
    // speaks on) is ignored with a warning.
    static ProgressChannel fromEnvironment(std::span<const int> reserved = {});

    bool open() const { return fd_ >= 0; }

    // Writes the case's line. A write that fails closes the channel with a warning: progress
    // reports are a courtesy, never a reason to stop the run.
    void caseStarted(std::size_t position, std::size_t count, std::string_view name);

private:
    explicit ProgressChannel(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace halvo_platform
