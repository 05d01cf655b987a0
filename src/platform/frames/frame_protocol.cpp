#include "platform/frames/frame_protocol.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

namespace halvo_platform {
namespace {

constexpr std::size_t kFrameHeaderBytes = 8;

// The longest body accepted. A longer one is refused from its header, before anything is
// allocated for it.
constexpr std::uint32_t kMaxFrameBodyBytes = 1024 * 1024;

enum class ReadStatus {
    complete,  // the buffer was filled
    ended,     // input ended before the first byte
    truncated, // input ended after some but not all bytes
    failed,    // a read failed; errno tells why
};

// Fills all of `buffer`.
ReadStatus readFully(const ReadFn& read, std::span<std::byte> buffer) {
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = read(buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadStatus::failed;
        if (n == 0) return got == 0 ? ReadStatus::ended : ReadStatus::truncated;
        got += static_cast<std::size_t>(n);
    }
    return ReadStatus::complete;
}

std::vector<std::byte> encodeFrame(std::uint32_t tag, std::span<const std::byte> body) {
    std::vector<std::byte> frame;
    frame.reserve(kFrameHeaderBytes + body.size());
    appendU32(frame, tag);
    appendU32(frame, static_cast<std::uint32_t>(body.size()));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

FrameRead badFrame(std::string message) { return {FrameStatus::bad, {}, std::move(message)}; }

FrameRead truncated() { return badFrame("unexpected end of input inside a frame"); }

FrameRead readFailure() { return badFrame(std::string("unable to read a frame: ") + std::strerror(errno)); }

}  // namespace

void appendU32(std::vector<std::byte>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::byte>((value >> shift) & 0xffu));
}

std::uint32_t loadU32(std::span<const std::byte, 4> bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | std::to_integer<std::uint32_t>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

FrameRead readFrame(const ReadFn& read) {
    std::array<std::byte, kFrameHeaderBytes> header{};
    switch (readFully(read, header)) {
        case ReadStatus::complete: break;
        case ReadStatus::ended: return {};
        case ReadStatus::truncated: return truncated();
        case ReadStatus::failed: return readFailure();
    }
    FrameRead result{FrameStatus::frame, {}, {}};
    result.frame.tag = loadU32(std::span(header).first<4>());
    const std::uint32_t length = loadU32(std::span(header).last<4>());
    if (length > kMaxFrameBodyBytes) {
        return badFrame("frame body length " + std::to_string(length) + " is over the limit of " +
                        std::to_string(kMaxFrameBodyBytes) + " bytes");
    }
    // Under a memory limit even a body within the limit may not be had: that frame is refused
    // like any other this side cannot take, rather than ending the process.
    try {
        result.frame.body.resize(length);
    } catch (const std::bad_alloc&) {
        return badFrame("unable to allocate " + std::to_string(length) + " bytes for a frame body");
    }
    switch (readFully(read, result.frame.body)) {
        case ReadStatus::complete: return result;
        case ReadStatus::ended:
        case ReadStatus::truncated: return truncated();
        case ReadStatus::failed: return readFailure();
    }
    return readFailure();
}

int writeFrame(const WriteFn& write, std::uint32_t tag, std::span<const std::byte> body) {
    return writeFully(write, encodeFrame(tag, body));
}

}  // namespace halvo_platform
