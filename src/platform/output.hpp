// Standard error as the harness writes it: one writer, so that a progress line on a terminal
// can be erased before anything else is printed.
#pragma once

#include <string_view>

namespace halvo_platform {

// Writes all of `text` to standard error (retrying short writes, waiting where
// standard error is non-blocking; errors are ignored).
void writeStderr(std::string_view text);

// Called with the output lock held before every write: erases a progress line, if shown.
using BeforeWriteHook = void (*)();
void setBeforeWriteHook(BeforeWriteHook hook);

}  // namespace halvo_platform
