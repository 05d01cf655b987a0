// Server mode: a parent process drives the harness over framed messages on standard input
// and output (the frames and their meaning: serve_frames.hpp). Flags of a case's result:
// bit 0 fail, bit 1 skip, bit 2 leak, bits 3 to 31 the errors logged during the case,
// saturating.
//
// Standard output carries frames only; case output goes to standard error as in a normal run.
#pragma once

#include <cstdint>
#include <span>

#include "platform/harness.hpp"
#include "platform/platform.hpp"

namespace halvo_platform {

std::uint32_t resultFlags(const CaseOutcome& outcome);

// serveFrames over two descriptors for `cases`, with the progress channel from the
// environment. Returns the exit status.
int serveStream(int in_fd, int out_fd, std::span<const CheckCase* const> cases);

// Standard input and output.
int serve(std::span<const CheckCase* const> cases);

}  // namespace halvo_platform
