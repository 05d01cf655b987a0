// Files the program opens for itself (a source file to show a trace's line, a second open file
// of the progress pipe) are kept off descriptors 0, 1 and 2. open() hands out the lowest free
// number: where the parent started the program with standard input, output or error closed,
// the program's own file would take that number, and what is meant for a closed standard
// descriptor would go into it instead of failing.
#pragma once

namespace halvo_platform {

// ::open(path, flags | O_CLOEXEC) on a descriptor of 3 or above. -1 with errno where the file
// cannot be opened, or EMFILE where no descriptor above 2 is free. Async-signal-safe.
//
// Between the open and the move a closed standard number refers to the new file for a moment:
// call it where no other thread writes to a standard descriptor, or where the file is opened
// for reading only (a write to it then fails with EBADF, as on the closed descriptor).
int openOwnDescriptor(const char* path, int flags);

}  // namespace halvo_platform
