// Frame reading and writing as std::expected values, over the frame protocol.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "platform/frame_protocol.hpp"

namespace halvo_platform {

// Reads whole frames, however the source splits its bytes.
class FrameReader {
public:
    explicit FrameReader(ReadFn read) : read_(std::move(read)) {}

    // The next frame; std::nullopt when input ends cleanly between frames; otherwise the
    // message that says what was wrong (input ending inside a frame, a body over the limit,
    // a failed read).
    std::expected<std::optional<Frame>, std::string> next();

private:
    ReadFn read_;
};

// Writes each frame whole, with one header and body per call.
class FrameWriter {
public:
    explicit FrameWriter(WriteFn write) : write_(std::move(write)) {}

    // On failure, the errno of the write that failed (EPIPE when the reader went away).
    std::expected<void, int> write(std::uint32_t tag, std::span<const std::byte> body);

private:
    WriteFn write_;
};

}  // namespace halvo_platform
