// Panics: the end of the process on a runtime-safety failure. Declared here for the platform.hpp
// door, which the modules call it through.
#pragma once

#include <string_view>

namespace halvo_platform {

// A runtime-safety failure: prints "thread {tid} panic: {message}" and a stack trace, then
// aborts the process. Never returns.
[[noreturn]] void panic(std::string_view message);

}  // namespace halvo_platform
