// Whether this test program is built with the address or the thread sanitizer, whose runtimes
// change what a child process can do: they reserve terabytes of address space, start threads
// of their own, need a descriptor and a deeper stack before main, and are far slower.
#pragma once

namespace halvo_test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace halvo_test
