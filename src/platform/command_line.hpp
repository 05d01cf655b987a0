// The harness's command line: nothing (terminal mode) or `--listen=-` (server mode).
#pragma once

#include <string_view>

namespace halvo_platform {

struct CommandLine {
    enum class Mode { terminal, server, invalid };
    Mode mode = Mode::terminal;
    std::string_view error;  // the message, for Mode::invalid
};

// The arguments, argv[0] included, each with its terminating NUL, must fit a 4096-byte buffer.
inline constexpr std::size_t kArgumentBufferBytes = 4096;

CommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace halvo_platform
