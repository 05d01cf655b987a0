// libFuzzer target for server mode: the input is what a parent writes on standard input, read
// by the real frame reader and answered by the real loop over three fake cases. Whatever the
// bytes, the loop must end with status 0 or 1, ask only for cases that exist, and neither
// crash, leak, hang nor allocate past the body limit (the run's malloc limit checks that).
//
// The input's first byte is the length of an I/O plan that follows it; the rest is the stream.
// Each read and each write takes the next byte of the plan and does what it says: go through,
// move fewer bytes, fail with an errno, or move nothing. Once the plan is used up, every call
// goes through. So the fuzzer reaches the loop's I/O error paths as well as its frames.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <string_view>

#include "platform/frames/serve_frames.hpp"

namespace {

constexpr std::array<std::string_view, 3> kNames{"fuzz.test.passes", "fuzz.test.fails", "fuzz.test.skips"};
// A pass, a fail that logged one error, a skip that leaked.
constexpr std::array<std::uint32_t, 3> kFlags{0u, 1u | (1u << 3), 2u | 4u};

// Reads that go through hand out at most this many bytes, so that headers and bodies arrive
// split, as a pipe may split them.
constexpr std::size_t kMaxReadBytes = 5;

constexpr std::array<int, 4> kErrors{EINTR, EAGAIN, EIO, EPIPE};

enum class Step { through, short_count, fail, nothing };

struct Plan {
    std::span<const std::uint8_t> bytes;

    // What the next call does, and the number that goes with it.
    std::pair<Step, unsigned> next() {
        if (bytes.empty()) return {Step::through, 0};
        const std::uint8_t b = bytes.front();
        bytes = bytes.subspan(1);
        return {static_cast<Step>(b & 3u), static_cast<unsigned>(b >> 2)};
    }
};

// How many of `wanted` bytes a call moves, or -1 with errno set, as the plan says.
ssize_t planned(Plan& plan, std::size_t wanted, std::size_t through) {
    const auto [step, arg] = plan.next();
    switch (step) {
        case Step::through: return static_cast<ssize_t>(std::min(wanted, through));
        case Step::short_count: return static_cast<ssize_t>(std::min({wanted, through, std::size_t{1} + arg}));
        case Step::fail: errno = kErrors[arg % kErrors.size()]; return -1;
        case Step::nothing: return 0;
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    const std::size_t plan_length = input.empty() ? 0 : std::min<std::size_t>(input[0], input.size() - 1);
    Plan plan{input.subspan(input.empty() ? 0 : 1, plan_length)};
    input = input.subspan(input.empty() ? 0 : 1 + plan_length);

    const halvo_platform::ReadFn read = [&](void* buffer, std::size_t wanted) -> ssize_t {
        const ssize_t n = planned(plan, wanted, std::min(input.size(), kMaxReadBytes));
        if (n > 0) {
            std::memcpy(buffer, input.data(), static_cast<std::size_t>(n));
            input = input.subspan(static_cast<std::size_t>(n));
        }
        return n;
    };
    const halvo_platform::WriteFn write = [&](const void*, std::size_t n) { return planned(plan, n, n); };
    const halvo_platform::RunCaseFn run_case = [](std::uint32_t index) {
        if (index >= kFlags.size()) __builtin_trap();
        return kFlags[index];
    };
    const int status = halvo_platform::serveFrames(read, write, "halvo fuzz", kNames, run_case);
    if (status != 0 && status != 1) __builtin_trap();
    return 0;
}
