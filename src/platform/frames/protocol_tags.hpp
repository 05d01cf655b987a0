// The messages of server mode, by tag, and the bits of a case's result. Integers in bodies
// are little-endian u32; every frame is an 8-byte header and its body (frame_protocol.hpp).
#pragma once

#include <cstdint>

namespace halvo_platform {

// Harness to parent.
namespace harness_tag {
inline constexpr std::uint32_t version = 0;        // UTF-8 text, sent once, first
inline constexpr std::uint32_t test_metadata = 1;  // u32 count, then per case u32 length and the name
inline constexpr std::uint32_t test_results = 2;   // u32 index, u32 flags (result_flag)
}  // namespace harness_tag

// Parent to harness.
namespace parent_tag {
inline constexpr std::uint32_t exit = 0;                 // empty
inline constexpr std::uint32_t query_test_metadata = 1;  // empty; answered by test_metadata
inline constexpr std::uint32_t run_test = 2;             // u32 index in run order; answered by test_results
}  // namespace parent_tag

// The flags word of test_results: three bits, then the count of errors logged during the case,
// saturating at what the remaining 29 bits hold.
namespace result_flag {
inline constexpr std::uint32_t fail = 1;
inline constexpr std::uint32_t skip = 2;
inline constexpr std::uint32_t leak = 4;
inline constexpr int error_count_shift = 3;
inline constexpr std::uint64_t max_error_count = (std::uint64_t{1} << (32 - error_count_shift)) - 1;
}  // namespace result_flag

}  // namespace halvo_platform
