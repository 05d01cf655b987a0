// Standard error as the harness writes it, and the one status line a terminal may show on its
// last row. Everything the harness prints goes through these calls, under one lock, so the
// status line is erased before any other output and the screen never holds half of either.
//
// Thread-safe. Free of <expected>: the fuzz target links it.
#pragma once

#include <string_view>

namespace halvo_platform {

// Writes all of `text` to standard error, erasing the status line first if it is shown
// (retrying short writes, waiting where standard error is non-blocking; errors are ignored).
void writeStderr(std::string_view text);

// Puts `line` (no newline, narrower than the terminal) on the screen as the status line,
// unless it is what the status line already shows.
void showStatusLine(std::string_view line);

// Erases the status line, if shown.
void clearStatusLine();

// For the fault handler: erases the status line, if shown, with write(2) alone. Async-signal-
// safe: it takes no lock and allocates nothing, so it may race with a redraw that the fault
// interrupted; at worst a few columns of the old line stay on the screen.
void eraseStatusLineFromSignalHandler() noexcept;

}  // namespace halvo_platform
