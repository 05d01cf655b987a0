#include "platform/terminal.hpp"

#include <unistd.h>

namespace halvo_platform {

TerminalSettings detectTerminal() {
    TerminalSettings settings;
    settings.is_tty = ::isatty(STDERR_FILENO) == 1;
    return settings;
}

std::string paint(std::string_view text, Outcome, bool) { return std::string(text); }

Progress::Progress(const TerminalSettings&) {}
Progress::~Progress() = default;
void Progress::start(std::size_t, std::size_t, std::string_view) {}
void Progress::stop() {}

}  // namespace halvo_platform
