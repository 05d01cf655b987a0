// What standard error is connected to, and the decorations a terminal gets: colour and a
// one-line progress display of the running case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace halvo_platform {

struct TerminalSettings {
    bool is_tty = false;   // standard error is a terminal: only skipped and failed cases print
    bool escapes = false;  // the terminal takes escape sequences (TERM set and not "dumb")
    bool colour = false;   // colour the outcome words and the summary
};

// Reads isatty(stderr), TERM, NO_COLOR and CLICOLOR_FORCE.
TerminalSettings detectTerminal();

enum class Outcome { pass, skip, fail };

// `text` wrapped in the outcome's colour when `colour` is set, else unchanged.
std::string paint(std::string_view text, Outcome outcome, bool colour);

// Reports each case's start: on a terminal that takes escapes, a line "[{position}/{count}]
// {name}" shown while the case runs and erased before any other output; and, when the
// progress-channel variable names an open descriptor, one line per case start written to it.
class Progress {
public:
    explicit Progress(const TerminalSettings& settings);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void start(std::size_t position, std::size_t count, std::string_view name);
    void stop();

private:
    bool enabled_ = false;
};

}  // namespace halvo_platform
