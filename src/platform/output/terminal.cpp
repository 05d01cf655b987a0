/*
 * Decides from the environment whether escapes and colour are used, and wraps outcome words in
 * ANSI colour codes. terminalSettings takes its facts as arguments, so it can be checked without a
 * real terminal; detectTerminal feeds it isatty and the three variables.
 */
#include "platform/output/terminal.hpp"

#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace halvo_platform {
namespace {

bool setAndNotEmpty(const char* value) { return value != nullptr && *value != '\0'; }

std::string_view colourCode(Outcome outcome) {
    switch (outcome) {
        case Outcome::pass: return "\x1b[32m";
        case Outcome::skip: return "\x1b[33m";
        case Outcome::fail: return "\x1b[31m";
    }
    // Reached only for a value outside the enum; the text then gets no colour but is still
    // followed by the reset.
    return "";
}

}  // namespace

TerminalSettings terminalSettings(bool stderr_is_tty, const char* term, const char* no_color,
                                  const char* clicolor_force) {
    TerminalSettings settings;
    settings.is_tty = stderr_is_tty;
    // On a tty with TERM="dumb", escapes are off, so colour comes only from CLICOLOR_FORCE.
    settings.escapes = stderr_is_tty && setAndNotEmpty(term) && std::string_view(term) != "dumb";
    const bool forced = setAndNotEmpty(clicolor_force) && std::string_view(clicolor_force) != "0";
    // NO_COLOR wins over everything: NO_COLOR="1" with CLICOLOR_FORCE="1" still gives no colour.
    settings.colour = !setAndNotEmpty(no_color) && (settings.escapes || forced);
    return settings;
}

TerminalSettings detectTerminal() {
    return terminalSettings(::isatty(STDERR_FILENO) == 1, std::getenv("TERM"), std::getenv("NO_COLOR"),
                            std::getenv("CLICOLOR_FORCE"));
}

std::string paint(std::string_view text, Outcome outcome, bool colour) {
    if (!colour) return std::string(text);
    std::string painted(colourCode(outcome));
    painted += text;
    // The reset follows every painted text, so the colour does not run into the output after it.
    painted += "\x1b[0m";
    return painted;
}

}  // namespace halvo_platform
