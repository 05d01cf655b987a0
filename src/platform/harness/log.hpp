// Logging state the harness manages around each case.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

namespace halvo_platform {

void setLogThreshold(LogLevel level);

// Error-level messages logged since the process started.
std::uint64_t loggedErrorCount();

}  // namespace halvo_platform
