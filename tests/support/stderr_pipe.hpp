// Standard error pointed at a non-blocking pipe for the life of the object, for tests that
// read what arrived while the writer is still at work: read() collects what arrived so far.
#pragma once

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace halvo_test {

class StderrPipe {
public:
    StderrPipe() {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        read_ = fds[0];
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
    }
    ~StderrPipe() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(read_);
    }
    int fd() const { return read_; }
    const std::string& read() {
        char buffer[4096];
        for (ssize_t n; (n = ::read(read_, buffer, sizeof buffer)) > 0;) text_.append(buffer, static_cast<std::size_t>(n));
        return text_;
    }

private:
    int read_ = -1;
    int saved_ = -1;
    std::string text_;
};

}  // namespace halvo_test
