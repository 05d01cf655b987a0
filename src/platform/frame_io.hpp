// The frames of server mode: an 8-byte header, u32 tag then u32 body length, both
// little-endian, then the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_io.hpp"

namespace halvo_platform {

inline constexpr std::size_t kFrameHeaderBytes = 8;

// The longest body accepted. A longer one is refused from its header, before anything is
// allocated for it.
inline constexpr std::uint32_t kMaxFrameBodyBytes = 1024 * 1024;

struct Frame {
    std::uint32_t tag = 0;
    std::vector<std::byte> body;
};

void appendU32(std::vector<std::byte>& out, std::uint32_t value);
std::uint32_t loadU32(std::span<const std::byte, 4> bytes);

std::vector<std::byte> encodeFrame(std::uint32_t tag, std::span<const std::byte> body);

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
