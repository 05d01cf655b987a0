// Server mode: a parent process drives the harness over framed messages on standard input
// and output.
//
// Harness to parent: version (tag 0, UTF-8 text, sent once, first), test_metadata (tag 1,
// u32 count then per case u32 length and the name), test_results (tag 2, u32 index, u32
// flags). Parent to harness: exit (tag 0, empty), query_test_metadata (tag 1, empty), run_test
// (tag 2, u32 index in run order). Flags: bit 0 fail, bit 1 skip, bit 2 leak, bits 3 to 31 the
// errors logged during the case, saturating.
//
// Standard output carries frames only; case output goes to standard error as in a normal run.
#pragma once

#include <cstdint>
#include <span>

#include "platform/frame_io.hpp"
#include "platform/harness.hpp"
#include "platform/platform.hpp"
#include "platform/progress_channel.hpp"

namespace halvo_platform {

std::uint32_t resultFlags(const CaseOutcome& outcome);

// Sends the version, then answers frames until told to exit (status 0), input ends between
// frames (0), or something goes wrong (1: a bad frame, with its message on standard error,
// or output that can no longer be written). Never exits the process itself.
int serveFrames(FrameReader& reader, FrameWriter& writer, std::span<const CheckCase* const> cases,
                ProgressChannel& progress);

// serveFrames over two descriptors, with the progress channel from the environment.
int serveStream(int in_fd, int out_fd, std::span<const CheckCase* const> cases);

// Standard input and output.
int serve(std::span<const CheckCase* const> cases);

}  // namespace halvo_platform
