// Runs a program as a child with standard error in a pipe, for black-box tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace halvo_test {

struct ChildResult {
    std::string err;       // everything the child wrote to standard error
    int exit_status = -1;  // when it exited
    int signal = 0;        // when a signal ended it
};

// `env` entries ("NAME=value") are added to the parent's environment; names listed in `unset`
// are removed first.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}, const std::vector<std::string>& unset = {});

}  // namespace halvo_test
