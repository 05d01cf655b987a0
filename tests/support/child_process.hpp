// Runs a harness executable as a child process, for black-box tests: over pipes (standard
// input, output and error, and optionally a progress pipe on descriptor 3) or on a
// pseudo-terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace halvo_test {

using Environment = std::vector<std::pair<std::string, std::string>>;

// A hung child fails the test instead of hanging the suite.
inline constexpr std::chrono::seconds kChildDeadline{60};

struct ChildSpec {
    std::string program{};
    std::vector<std::string> args{};
    // Set on top of the test's own environment, from which the terminal and harness variables
    // (TERM, NO_COLOR, CLICOLOR_FORCE, HALVO_PROGRESS_FD, HALVO_FIXTURE_TABLE) are removed.
    Environment env{};
    std::string input{};                 // written to standard input, which is then closed
    bool progress_pipe = false;          // a pipe on the child's descriptor 3
    bool close_output_early = false;     // nobody reads standard output: writes to it fail
    bool close_progress_early = false;   // nobody reads the progress pipe: it is closed
    bool progress_unread = false;        // the progress pipe stays open but is never read
    bool progress_on_output = false;     // descriptor 3 is a copy of standard output
    bool progress_full = false;          // the progress pipe is full from the start, and never read
    // Standard output is a pseudo-terminal in raw mode, the child's controlling terminal; `out`
    // is what it received. With progress_on_tty, descriptor 3 is /dev/tty, opened by the child.
    bool output_on_terminal = false;
    bool progress_on_tty = false;
    std::vector<int> closed{};           // descriptors the child starts with closed
    std::size_t open_files = 0;          // RLIMIT_NOFILE of the child; 0 leaves it
    std::size_t address_space_bytes = 0; // RLIMIT_AS of the child; 0 leaves it
    // RLIMIT_STACK of the child; 0 leaves it. Under a limit the environment is kept to `env` and
    // the sanitizers' settings: the arguments and environment may take only a quarter of it.
    std::size_t stack_bytes = 0;
    std::size_t file_size_bytes = 0;     // RLIMIT_FSIZE of the child; 0 leaves it
    std::vector<int> blocked{};          // signals the child starts with blocked
    // Standard error is read only once the child has ended: with error_room, it is a pipe with
    // only that many bytes of room left, so that a longer report blocks; with error_to_file, a
    // file. Either way `err` is what the child wrote.
    std::optional<std::size_t> error_room{};
    bool error_to_file = false;
    // Called after each read of standard error with the child's pid and all of it so far.
    std::function<void(pid_t child, std::string_view err)> on_error_output{};
    // A child still running then has hung: it is killed.
    std::chrono::seconds deadline = kChildDeadline;
};

struct ChildResult {
    std::string out;
    std::string err;
    std::string progress;
    int exit_code = -1;  // -1 when the child did not exit normally
    int signal = 0;      // the signal that ended it, if one did
    bool hung = false;   // still running at the deadline
};

ChildResult runChild(const ChildSpec& spec);

struct PtyResult {
    std::string output;  // everything the terminal received
    int exit_code = -1;
    int signal = 0;
};

struct PtySpec {
    std::string program{};
    Environment env{};
    unsigned short columns = 80;
    // RLIMIT_STACK of the child; 0 leaves it. Under a limit the environment is kept to `env` and
    // the sanitizers' settings: the arguments and environment may take only a quarter of it.
    std::size_t stack_bytes = 0;
    // If not 0, set to SIG_IGN before exec, as nohup or a shell's background job does.
    int ignored = 0;
    // Called after each read with the child's pid, the terminal's master side and everything
    // the terminal received so far.
    std::function<void(pid_t child, int terminal, std::string_view output)> on_output{};
};

// Runs `program` with standard input, output and error on a pseudo-terminal `columns` wide.
PtyResult runInPty(const std::string& program, const Environment& env, unsigned short columns = 80);
PtyResult runInPty(const PtySpec& spec);

}  // namespace halvo_test
