#include "platform/harness/command_line.hpp"

#include <cstring>

namespace halvo_platform {
namespace {

// The arguments, argv[0] included, each with its terminating NUL, must fit a 4096-byte buffer.
constexpr std::size_t kArgumentBufferBytes = 4096;

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    std::size_t bytes = 0;
    for (int i = 0; i < argc; ++i) {
        bytes += std::strlen(argv[i]) + 1;
        if (bytes > kArgumentBufferBytes) return {CommandLine::Mode::invalid, "unable to parse command line args"};
    }
    CommandLine result;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--listen=-") {
            result.mode = CommandLine::Mode::server;
        } else {
            return {CommandLine::Mode::invalid, "unrecognized command line argument"};
        }
    }
    return result;
}

}  // namespace halvo_platform
