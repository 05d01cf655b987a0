// Process start-up before the harness runs.
#pragma once

namespace halvo_platform {

// Raises the soft stack limit to 16 MiB (the hard limit when that is lower; a larger limit is
// kept; failure is ignored), installs the fault handler for SIGSEGV, SIGILL, SIGBUS and SIGFPE
// (one line naming the signal and address, a stack trace, then abort) on an alternate signal
// stack so that a stack overflow is reported too, and a do-nothing SIGPIPE handler so that a
// write to a closed pipe fails with EPIPE instead of killing the process.
void platformStartup();

}  // namespace halvo_platform
