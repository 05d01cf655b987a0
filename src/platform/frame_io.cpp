#include "platform/frame_io.hpp"

#include <array>
#include <cerrno>
#include <cstring>

namespace halvo_platform {
namespace {

std::string readFailure() { return std::string("unable to read a frame: ") + std::strerror(errno); }

}  // namespace

void appendU32(std::vector<std::byte>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::byte>((value >> shift) & 0xffu));
}

std::uint32_t loadU32(std::span<const std::byte, 4> bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | std::to_integer<std::uint32_t>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

std::vector<std::byte> encodeFrame(std::uint32_t tag, std::span<const std::byte> body) {
    std::vector<std::byte> frame;
    frame.reserve(kFrameHeaderBytes + body.size());
    appendU32(frame, tag);
    appendU32(frame, static_cast<std::uint32_t>(body.size()));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

std::expected<std::optional<Frame>, std::string> FrameReader::next() {
    constexpr std::string_view kTruncated = "unexpected end of input inside a frame";
    std::array<std::byte, kFrameHeaderBytes> header{};
    switch (readFully(read_, header)) {
        case ReadStatus::complete: break;
        case ReadStatus::ended: return std::nullopt;
        case ReadStatus::truncated: return std::unexpected(std::string(kTruncated));
        case ReadStatus::failed: return std::unexpected(readFailure());
    }
    Frame frame;
    frame.tag = loadU32(std::span(header).first<4>());
    const std::uint32_t length = loadU32(std::span(header).last<4>());
    if (length > kMaxFrameBodyBytes) {
        return std::unexpected("frame body length " + std::to_string(length) + " is over the limit of " +
                               std::to_string(kMaxFrameBodyBytes) + " bytes");
    }
    frame.body.resize(length);
    switch (readFully(read_, frame.body)) {
        case ReadStatus::complete: return frame;
        case ReadStatus::ended:
        case ReadStatus::truncated: return std::unexpected(std::string(kTruncated));
        case ReadStatus::failed: return std::unexpected(readFailure());
    }
    return std::unexpected(readFailure());
}

std::expected<void, int> FrameWriter::write(std::uint32_t tag, std::span<const std::byte> body) {
    return writeFully(write_, encodeFrame(tag, body));
}

}  // namespace halvo_platform
