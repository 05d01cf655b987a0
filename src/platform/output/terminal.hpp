// What standard error is connected to, and the colour a terminal gets (the progress display
// of the running case: harness/progress_display.hpp).
#pragma once

#include <string>
#include <string_view>

namespace halvo_platform {

struct TerminalSettings {
    bool is_tty = false;   // standard error is a terminal: only skipped and failed cases print
    bool escapes = false;  // the terminal takes escape sequences (TERM set and not "dumb")
    bool colour = false;   // colour the outcome words and the summary
};

// The settings for the given facts; a null pointer is an unset variable. Escapes need a tty
// and a TERM that is neither empty nor "dumb". Colour needs escapes or a CLICOLOR_FORCE that
// is neither empty nor "0", and is never on while NO_COLOR is set and not empty.
TerminalSettings terminalSettings(bool stderr_is_tty, const char* term, const char* no_color,
                                  const char* clicolor_force);

// Reads isatty(stderr), TERM, NO_COLOR and CLICOLOR_FORCE.
TerminalSettings detectTerminal();

enum class Outcome { pass, skip, fail };

// `text` wrapped in the outcome's colour (green, yellow, red) when `colour` is set, else
// unchanged.
std::string paint(std::string_view text, Outcome outcome, bool colour);

}  // namespace halvo_platform
