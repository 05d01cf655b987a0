// The progress channel: a descriptor a parent process hands the harness through
// HALVO_PROGRESS_FD, which gets the line "{position}/{count} {name}\n" before each case.
//
// The channel never holds up the run: a line the reader does not take at once is dropped and
// counted, and the count is reported once, as a warning, when the channel closes. A pipe is
// written through a non-blocking open file of its own, so that the parent's description keeps
// its flags and other writers on the same pipe cannot make a write wait (where there is no
// such file to be had, the channel stays off); any other file is written only when poll says
// it takes bytes now.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace halvo_platform {

// Decimal digits only, fitting an int; anything else (a sign, spaces, a letter) is no number.
std::optional<int> parseDescriptorNumber(std::string_view text);

class ProgressChannel {
public:
    ProgressChannel() = default;
    ProgressChannel(ProgressChannel&& other) noexcept;
    ProgressChannel& operator=(ProgressChannel&& other) noexcept;
    ~ProgressChannel();

    // Reads HALVO_PROGRESS_FD. Unset or empty: no channel. A value that is not a number,
    // names a closed descriptor, or refers to the same file as one of `reserved` (descriptors
    // the harness itself speaks on) is ignored with a warning, and so is a pipe that the
    // channel cannot open a non-blocking file of.
    static ProgressChannel fromEnvironment(std::span<const int> reserved = {});

    // Offers the case's line. A write that fails closes the channel with a warning: progress
    // reports are a courtesy, never a reason to stop the run.
    void caseStarted(std::size_t position, std::size_t count, std::string_view name);

private:
    ProgressChannel(int number, int fd, bool own_description)
        : number_(number), fd_(fd), own_description_(own_description) {}

    // Writes what the reader takes now of `pending_` and removes it from there; false when the
    // channel had to close.
    bool flushPending();
    void closeChannel();
    void swap(ProgressChannel& other) noexcept;

    int number_ = -1;                // the descriptor as the parent named it
    int fd_ = -1;                    // where lines are written; -1 when closed
    bool own_description_ = false;   // fd_ is the channel's own non-blocking open file
    std::string pending_;            // the rest of a line the reader took only in part
    std::size_t offered_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace halvo_platform
