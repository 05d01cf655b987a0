// The loop of server mode: reads the parent's frames and decides what each one means (the
// messages: protocol_tags.hpp).
//
// Running a case is the caller's, so that this loop needs nothing of the harness and the fuzz
// target can drive it with a fake case list.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/output/byte_io.hpp"

namespace halvo_platform {

// Runs the case at `index` (always below the number of names) and returns its flags word.
using RunCaseFn = std::function<std::uint32_t(std::uint32_t index)>;

// Sends `version`, then answers frames until told to exit (status 0), input ends between
// frames (0), or something goes wrong (1: a bad frame, with its message on standard error,
// or output that can no longer be written). Never exits the process itself.
int serveFrames(const ReadFn& read, const WriteFn& write, std::string_view version,
                std::span<const std::string_view> names, const RunCaseFn& run_case);

}  // namespace halvo_platform
