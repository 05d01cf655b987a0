// The client side of the frame protocol, written out byte by byte so that the tests do not
// share an encoder with the harness.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace server_test {

inline std::string u32le(std::uint32_t value) {
    return {static_cast<char>(value & 0xffu), static_cast<char>((value >> 8) & 0xffu),
            static_cast<char>((value >> 16) & 0xffu), static_cast<char>((value >> 24) & 0xffu)};
}

inline std::uint32_t loadU32le(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    return ((byte(0) | (byte(1) << 8)) | (byte(2) << 16)) | (byte(3) << 24);
}

inline std::string frame(std::uint32_t tag, std::string_view body) {
    return u32le(tag) + u32le(static_cast<std::uint32_t>(body.size())) + std::string(body);
}

inline std::string exitFrame() { return frame(0, ""); }
inline std::string queryMetadataFrame() { return frame(1, ""); }
inline std::string runTestFrame(std::uint32_t index) { return frame(2, u32le(index)); }

struct Frame {
    std::uint32_t tag = 0;
    std::string body;
    bool operator==(const Frame&) const = default;
};

// How a test failure shows a frame: its tag and its body as an escaped string.
inline void PrintTo(const Frame& f, std::ostream* os) {
    *os << "{tag " << f.tag << ", " << ::testing::PrintToString(f.body) << "}";
}

// Splits `bytes` into frames; `complete` is false when bytes are left that do not form one.
struct Frames {
    std::vector<Frame> frames;
    bool complete = true;
};

inline Frames splitFrames(std::string_view bytes) {
    Frames result;
    while (!bytes.empty()) {
        if (bytes.size() < 8 || bytes.size() - 8 < loadU32le(bytes.substr(4))) {
            result.complete = false;
            return result;
        }
        const std::uint32_t length = loadU32le(bytes.substr(4));
        result.frames.push_back({loadU32le(bytes), std::string(bytes.substr(8, length))});
        bytes.remove_prefix(8 + length);
    }
    return result;
}

}  // namespace server_test
