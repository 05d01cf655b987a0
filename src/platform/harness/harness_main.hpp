// The entry: what main() hands the process to.
#pragma once

#include <span>

#include "platform/platform.hpp"

namespace halvo_platform {

// The whole process behind main(): start-up, the command line, then terminal mode
// (terminal_report.hpp) or server mode (server.hpp). Returns the exit status.
int harnessMain(int argc, char** argv, std::span<const CaseTable> tables);

}  // namespace halvo_platform
