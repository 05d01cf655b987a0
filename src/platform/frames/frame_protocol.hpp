// The frames of server mode: an 8-byte header, u32 tag then u32 body length, both
// little-endian, then the body.
//
// Free of <expected>, like everything server mode reads and decides with: the fuzz target
// builds this very code with a clang whose standard library lacks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/output/byte_io.hpp"

namespace halvo_platform {

struct Frame {
    std::uint32_t tag = 0;
    std::vector<std::byte> body;
};

void appendU32(std::vector<std::byte>& out, std::uint32_t value);
std::uint32_t loadU32(std::span<const std::byte, 4> bytes);

enum class FrameStatus {
    frame,  // a whole frame was read
    ended,  // input ended cleanly between frames
    bad,    // input ended inside a frame, the body was over the limit or could not be
            // allocated, or a read failed
};

struct FrameRead {
    FrameStatus status = FrameStatus::ended;
    Frame frame;          // when status is frame
    std::string message;  // when status is bad: what was wrong
};

// Reads the next whole frame, however the source splits its bytes. A body over 1 MiB is
// refused from its header, before anything is allocated for it.
FrameRead readFrame(const ReadFn& read);

// Writes the frame whole, one header and body per call. Returns 0, or the errno of the write
// that failed (EPIPE when the reader went away).
int writeFrame(const WriteFn& write, std::uint32_t tag, std::span<const std::byte> body);

}  // namespace halvo_platform
