// The harness's command line: nothing (terminal mode) or `--listen=-` (server mode).
#pragma once

#include <string_view>

namespace halvo_platform {

struct CommandLine {
    enum class Mode { terminal, server, invalid };
    Mode mode = Mode::terminal;
    std::string_view error;  // the message, for Mode::invalid
};

CommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace halvo_platform
