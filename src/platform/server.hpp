// Server mode: a parent process drives the harness over framed messages on standard input
// and output.
#pragma once

#include <span>

#include "platform/platform.hpp"

namespace halvo_platform {

// Serves frames until told to exit or input ends; returns the exit status.
int serve(std::span<const CheckCase* const> cases);

}  // namespace halvo_platform
