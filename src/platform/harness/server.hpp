// Server mode: a parent process drives the harness over framed messages on standard input
// and output (the loop: frames/serve_frames.hpp; the messages and the flags of a case's result:
// frames/protocol_tags.hpp).
//
// Standard output carries frames only; case output goes to standard error as in a normal run.
#pragma once

#include <cstdint>
#include <span>

#include "platform/harness/case_runner.hpp"
#include "platform/platform.hpp"

namespace halvo_platform {

std::uint32_t resultFlags(const CaseOutcome& outcome);

// serveFrames over standard input and output for `cases`, with the progress channel from the
// environment. Returns the exit status.
int serve(std::span<const CheckCase* const> cases);

}  // namespace halvo_platform
