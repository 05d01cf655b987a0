// libFuzzer target for server mode: the input is what a parent writes on standard input, read
// by the real frame reader and answered by the real loop over three fake cases. Whatever the
// bytes, the loop must end with status 0 or 1, ask only for cases that exist, and neither
// crash, leak, hang nor allocate past the body limit (the run's malloc limit checks that).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/serve_frames.hpp"

namespace {

constexpr std::array<std::string_view, 3> kNames{"fuzz.test.passes", "fuzz.test.fails", "fuzz.test.skips"};
// A pass, a fail that logged one error, a skip that leaked.
constexpr std::array<std::uint32_t, 3> kFlags{0u, 1u | (1u << 3), 2u | 4u};

// Reads hand out at most this many bytes, so that headers and bodies arrive split, as a pipe
// may split them.
constexpr std::size_t kMaxReadBytes = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    const halvo_platform::ReadFn read = [&](void* buffer, std::size_t wanted) -> ssize_t {
        const std::size_t n = std::min({wanted, input.size(), kMaxReadBytes});
        if (n != 0) std::memcpy(buffer, input.data(), n);
        input = input.subspan(n);
        return static_cast<ssize_t>(n);
    };
    const halvo_platform::WriteFn discard = [](const void*, std::size_t n) { return static_cast<ssize_t>(n); };
    const halvo_platform::RunCaseFn run_case = [](std::uint32_t index) {
        if (index >= kFlags.size()) __builtin_trap();
        return kFlags[index];
    };
    const int status = halvo_platform::serveFrames(read, discard, "halvo fuzz", kNames, run_case);
    if (status != 0 && status != 1) __builtin_trap();
    return 0;
}
