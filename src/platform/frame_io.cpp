/*
 * Wraps readFrame and writeFrame in std::expected. A clean end between frames becomes an empty
 * optional, a bad frame becomes its message, and a failed write becomes its errno.
 */
#include "platform/frame_io.hpp"

namespace halvo_platform {

std::expected<std::optional<Frame>, std::string> FrameReader::next() {
    FrameRead read = readFrame(read_);
    switch (read.status) {
        case FrameStatus::frame: return std::move(read.frame);
        case FrameStatus::ended: return std::nullopt;
        case FrameStatus::bad: break;
    }
    return std::unexpected(std::move(read.message));
}

std::expected<void, int> FrameWriter::write(std::uint32_t tag, std::span<const std::byte> body) {
    if (const int error = writeFrame(write_, tag, body); error != 0) return std::unexpected(error);
    return {};
}

}  // namespace halvo_platform
