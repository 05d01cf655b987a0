// Process start-up before the harness runs.
#pragma once

namespace halvo_platform {

// Raises the soft stack limit to 16 MiB (the hard limit when that is lower; a larger limit is
// kept; failure is ignored), installs the signal handlers (fault_handler.hpp), then makes the
// state the fault handler's stack trace needs (prepareSignalSafeTrace). Call it first, before
// any thread starts.
void platformStartup();

}  // namespace halvo_platform
