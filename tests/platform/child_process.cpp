/*
 * Runs a program through posix_spawn with an edited copy of this process's environment, stdin and
 * stdout on /dev/null, and stderr fed into a pipe. It then collects all the stderr text and how
 * the child ended. If the pipe cannot be made, a default ChildResult comes back.
 */
#include "child_process.hpp"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace halvo_test {

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, const std::vector<std::string>& unset) {
    std::vector<std::string> environment;
    // A name is the text before the first '='. An entry listed in unset, or redefined in env, is
    // dropped, so env's value, appended after, is the only one.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const std::string& u : unset) drop = drop || u == name;
        for (const std::string& add : env) drop = drop || add.substr(0, add.find('=')) == name;
        if (!drop) environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::array<int, 2> pipe_fds{};
    if (::pipe(pipe_fds.data()) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    // The child's copy of the read end is closed, and the parent closes its write end after
    // spawning, so the read loop sees end of file once the child's stderr closes.
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);

    ChildResult result;
    std::array<char, 4096> buffer{};
    // Draining the pipe before waitpid keeps a child that writes more than the pipe holds from
    // blocking forever.
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer.data(), buffer.size())) > 0;) {
        result.err.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    // On spawn failure there is no child to wait for, so exit_status and signal keep their
    // defaults.
    if (spawned != 0) return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace halvo_test
