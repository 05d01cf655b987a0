/*
 * Runs a test program as a child process and collects what it writes. runChild connects the
 * child's standard input, output, error and optionally descriptor 3 to pipes, a temporary file, a
 * raw pseudo-terminal or /dev/tty, as the spec asks. It can pre-fill or leave unread some pipes so
 * the child meets a full one. Between fork and exec the child only places descriptors, sets limits
 * and the signal mask, and calls execve. The parent feeds the input and polls the outputs until
 * all close or the deadline passes, then kills the child if needed and reaps it. runInPty starts
 * the program on a pseudo-terminal of a given width and gathers everything it prints.
 */
#include "child_process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

// The process environment, walked to build what the child inherits.
extern char** environ;

namespace halvo_test {
namespace {

// Inherited values of these are dropped, so a child sees them only when the test sets them.
constexpr std::array<std::string_view, 5> kControlledVariables{"TERM", "NO_COLOR", "CLICOLOR_FORCE",
                                                               "HALVO_PROGRESS_FD", "HALVO_FIXTURE_TABLE"};

// Under a stack limit the environment is kept to `env` and the sanitizers' settings: the kernel
// refuses to start a program whose arguments and environment take more than a quarter of the
// limit, and what they take is gone from the stack before main.
std::vector<std::string> childEnvironment(const Environment& env, std::size_t stack_bytes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // The name is what comes before the first '='; an entry without one is all name.
        const std::string_view name = text.substr(0, text.find('='));
        bool controlled = false;
        for (const std::string_view v : kControlledVariables) controlled = controlled || name == v;
        // Without a stack limit every inherited variable except the controlled ones is kept; with
        // one, only names ending in SAN_OPTIONS survive, such as ASAN_OPTIONS.
        const bool kept = stack_bytes == 0 ? !controlled : name.ends_with("SAN_OPTIONS");
        if (kept) result.emplace_back(text);
    }
    // The test's own variables come after the inherited ones.
    for (const auto& [name, value] : env) result.push_back(name + "=" + value);
    return result;
}

// The pointers point into `strings`, which must stay alive and unresized until execve; the
// trailing null ends the array as execve requires.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe makePipe() {
    std::array<int, 2> fds{};
    // Close-on-exec keeps every descriptor out of the child except the copies placed onto 0 to 3,
    // which dup2 leaves without the flag.
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    return {fds[0], fds[1]};
}

// A pseudo-terminal that passes bytes through unchanged: `read` is its master side, `write`
// the terminal a child gets.
Pipe makeRawTerminal() {
    int master = -1;
    int terminal = -1;
    if (::openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    // Raw mode turns off line editing and output processing, so what the child writes arrives byte
    // for byte.
    termios settings{};
    ::tcgetattr(terminal, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(terminal, TCSANOW, &settings);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
    return {master, terminal};
}

// Fills the pipe behind `write_end` until only `room` bytes fit; returns how many it wrote.
std::size_t fillPipe(int write_end, std::size_t room) {
    // The write end is non-blocking only while filling, so a full pipe ends the loop instead of
    // blocking; the old flags come back after.
    const int flags = ::fcntl(write_end, F_GETFL);
    ::fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
    const auto capacity = static_cast<std::size_t>(::fcntl(write_end, F_GETPIPE_SZ));
    const std::string block(4096, '.');
    std::size_t written = 0;
    // For a 65536-byte pipe and room 100, 4096-byte blocks go in until 65436 bytes are written,
    // the last block cut to fit. Room 0 fills the pipe completely, and a room at or over the
    // capacity writes nothing.
    while (written + room < capacity) {
        const ssize_t n = ::write(write_end, block.data(), std::min(block.size(), capacity - room - written));
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::fcntl(write_end, F_SETFL, flags);
    return written;
}

// A file of this process's own, already unlinked.
int makeTempFile() {
    std::FILE* const file = std::tmpfile();
    if (file == nullptr) throw std::runtime_error("tmpfile failed");
    // The duplicate outlives fclose, which closes only the stream's own descriptor.
    const int fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    std::fclose(file);
    return fd;
}

// Reads until end of file or an error, retrying interruptions; on a blocking descriptor it returns
// only once every write end is closed.
std::string readAll(int fd) {
    std::string text;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

// Resetting to -1 lets later calls and the polling loop's checks treat the descriptor as closed.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// In the child, between fork and exec: only async-signal-safe calls.
void placeDescriptor(int from, int to) {
    // dup2 onto itself would change nothing and leave close-on-exec set, so the flag is cleared
    // directly.
    if (from == to) {
        ::fcntl(to, F_SETFD, 0);
    } else {
        ::dup2(from, to);
    }
}

// In the child, between fork and exec.
void setLimit(int resource, std::size_t value) {
    // Zero leaves the inherited limit alone; otherwise soft and hard limits are both set to the
    // value.
    if (value == 0) return;
    const rlimit limit{value, value};
    ::setrlimit(resource, &limit);
}

void waitForChild(pid_t pid, int& exit_code, int& signal) {
    int status = 0;
    // Retries while interrupted; exit_code and signal are written only for the way the child
    // actually ended, so the caller's defaults otherwise remain.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) signal = WTERMSIG(status);
}

int msUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped at zero, so once the deadline has passed poll returns at once and the loop treats it
    // as a hang.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ChildResult runChild(const ChildSpec& spec) {
    // The child may stop reading its input at any point; a write to it then fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    // The program path is both argv[0] and the path execve runs.
    std::vector<std::string> args{spec.program};
    args.insert(args.end(), spec.args.begin(), spec.args.end());
    std::vector<std::string> env = childEnvironment(spec.env, spec.stack_bytes);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    sigset_t blocked;
    sigemptyset(&blocked);
    // The mask is applied in the child just before execve and, being inherited across it, holds in
    // the new program.
    for (const int signal : spec.blocked) sigaddset(&blocked, signal);

    Pipe in = makePipe();
    Pipe out = makePipe();
    Pipe err = makePipe();
    // The byte count is kept so that the filler can be cut from the front of what is read back
    // after the child ends.
    const std::size_t err_filler = spec.error_room ? fillPipe(err.write, *spec.error_room) : 0;
    int err_file = spec.error_to_file ? makeTempFile() : -1;
    Pipe progress = spec.progress_pipe ? makePipe() : Pipe{};
    // A full progress pipe leaves no room for the child's first write there.
    if (spec.progress_full) fillPipe(progress.write, 0);
    Pipe terminal = spec.output_on_terminal ? makeRawTerminal() : Pipe{};

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        placeDescriptor(in.read, 0);
        placeDescriptor(out.write, 1);
        placeDescriptor(err_file >= 0 ? err_file : err.write, 2);
        if (spec.progress_pipe) placeDescriptor(progress.write, 3);
        // Later placements onto descriptor 3 replace earlier ones: a copy of the output pipe here,
        // or the terminal through /dev/tty below.
        if (spec.progress_on_output) ::dup2(out.write, 3);
        // setsid drops the controlling terminal so the ioctl can make this one the child's own,
        // which /dev/tty then opens.
        if (spec.output_on_terminal) {
            ::setsid();
            ::ioctl(terminal.write, TIOCSCTTY, 0);
            // Standard output moves from the pipe to the terminal.
            placeDescriptor(terminal.write, 1);
        }
        if (spec.progress_on_tty) placeDescriptor(::open("/dev/tty", O_WRONLY | O_CLOEXEC), 3);
        // Closed after placement, so a listed descriptor from 0 to 3 ends up closed too.
        for (const int fd : spec.closed) ::close(fd);
        // Limits come after the opens and dups above, so a small descriptor or address-space limit
        // cannot stop them.
        setLimit(RLIMIT_NOFILE, spec.open_files);
        setLimit(RLIMIT_AS, spec.address_space_bytes);
        setLimit(RLIMIT_STACK, spec.stack_bytes);
        setLimit(RLIMIT_FSIZE, spec.file_size_bytes);
        ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The parent drops the child's ends; otherwise the read ends would never see end of file when
    // the child exits.
    closeFd(in.read);
    closeFd(out.write);
    closeFd(err.write);
    closeFd(progress.write);
    if (spec.output_on_terminal) {
        closeFd(terminal.write);
        closeFd(out.read);
        // Output is now read from the terminal's master side; once the child is gone reads there
        // fail, which closes it like end of file.
        out.read = terminal.read;
    }
    // Closing a read end here makes the child's writes to it fail with EPIPE, or raise SIGPIPE
    // unless the child ignores or blocks it.
    if (spec.close_output_early) closeFd(out.read);
    if (spec.close_progress_early) closeFd(progress.read);
    // Held open to the end, out of the polled set: writes to them fill the pipe and then wait.
    int unread_progress = -1;
    // Swapping moves the descriptor out of the polled set while keeping it open, so the pipe is
    // never drained during the run.
    if (spec.progress_unread || spec.progress_full) std::swap(unread_progress, progress.read);
    int unread_err = -1;
    if (spec.error_room) std::swap(unread_err, err.read);
    ::fcntl(in.write, F_SETFL, O_NONBLOCK);

    ChildResult result;
    std::size_t written = 0;
    // With no input the child sees end of file on its first read.
    if (spec.input.empty()) closeFd(in.write);
    const auto deadline = std::chrono::steady_clock::now() + spec.deadline;
    for (;;) {
        // Rebuilt each round from the descriptors still open; `sinks` runs parallel to `polled`,
        // with null marking the input.
        std::vector<pollfd> polled;
        std::vector<std::string*> sinks;
        if (in.write >= 0) {
            polled.push_back({in.write, POLLOUT, 0});
            sinks.push_back(nullptr);
        }
        for (auto [fd, sink] : {std::pair{out.read, &result.out}, std::pair{err.read, &result.err},
                                std::pair{progress.read, &result.progress}}) {
            if (fd < 0) continue;
            polled.push_back({fd, POLLIN, 0});
            sinks.push_back(sink);
        }
        // The loop ends once the input is written or abandoned and every polled output has closed.
        if (polled.empty()) break;
        const int ready = ::poll(polled.data(), polled.size(), msUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        // Zero means the deadline passed; any other failure is treated the same way, killing the
        // child and marking it hung.
        if (ready <= 0) {
            ::kill(pid, SIGKILL);
            result.hung = true;
            break;
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            // revents also reports hang-up and errors; the read below then returns 0 or fails and
            // the stream is closed.
            if (polled[i].revents == 0) continue;
            if (sinks[i] == nullptr) {
                const ssize_t n = ::write(in.write, spec.input.data() + written, spec.input.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                // Closed once all input is written or a write fails outright, as with EPIPE after
                // the child closed its input; SIGPIPE was ignored above.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == spec.input.size()) closeFd(in.write);
                continue;
            }
            std::array<char, 65536> buffer{};
            const ssize_t n = ::read(polled[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                sinks[i]->append(buffer.data(), static_cast<std::size_t>(n));
                // After each chunk the callback gets the child's pid and all error output so far.
                if (sinks[i] == &result.err && spec.on_error_output) spec.on_error_output(pid, result.err);
            } else if (n == 0 || errno != EINTR) {
                // Only the matching output descriptor is closed, so it drops out of the next
                // round.
                for (int* fd : {&out.read, &err.read, &progress.read}) {
                    if (*fd == polled[i].fd) closeFd(*fd);
                }
            }
        }
    }
    // Everything is closed before waiting; a child still writing to the unread progress pipe then
    // gets EPIPE instead of waiting for room.
    for (int* fd : {&in.write, &out.read, &err.read, &progress.read, &unread_progress}) closeFd(*fd);
    waitForChild(pid, result.exit_code, result.signal);
    // The pipe gives back the filler first: with 65436 dots written, substr drops those and keeps
    // what the child wrote after them.
    if (unread_err >= 0) result.err = readAll(unread_err).substr(err_filler);
    if (err_file >= 0) {
        ::lseek(err_file, 0, SEEK_SET);
        result.err = readAll(err_file);
    }
    closeFd(unread_err);
    closeFd(err_file);
    return result;
}

PtyResult runInPty(const std::string& program, const Environment& env, unsigned short columns) {
    // Fields not named keep the PtySpec defaults.
    return runInPty(PtySpec{.program = program, .env = env, .columns = columns});
}

PtyResult runInPty(const PtySpec& spec) {
    std::vector<std::string> args{spec.program};
    std::vector<std::string> environment = childEnvironment(spec.env, spec.stack_bytes);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(environment);

    winsize size{};
    // The terminal is 24 rows high and spec.columns wide.
    size.ws_row = 24;
    size.ws_col = spec.columns;
    int master = -1;
    // forkpty gives the child the terminal's other side as standard input, output and error, and
    // returns the master here.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        // An ignored disposition survives execve, so the program starts with this signal ignored.
        if (spec.ignored != 0) ::signal(spec.ignored, SIG_IGN);
        setLimit(RLIMIT_STACK, spec.stack_bytes);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }

    PtyResult result;
    // The deadline is the fixed kChildDeadline rather than one from the spec, and reaching it only
    // kills the child.
    const auto deadline = std::chrono::steady_clock::now() + kChildDeadline;
    for (;;) {
        pollfd polled{master, POLLIN, 0};
        const int ready = ::poll(&polled, 1, msUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        std::array<char, 65536> buffer{};
        const ssize_t n = ::read(master, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        // Once the child has gone and its side of the terminal is closed, reads fail with EIO.
        if (n <= 0) break;
        result.output.append(buffer.data(), static_cast<std::size_t>(n));
        // The callback also gets the master descriptor, so it can write to the terminal while the
        // child runs.
        if (spec.on_output) spec.on_output(pid, master, result.output);
    }
    ::close(master);
    waitForChild(pid, result.exit_code, result.signal);
    return result;
}

}  // namespace halvo_test
