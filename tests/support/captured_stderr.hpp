// This process's standard error pointed elsewhere for the life of the object, and read back:
// by default into a file, which takes any amount without a reader; or into a non-blocking
// pipe, for tests of writers that must cope with one, whose read end a reader of the test's
// own may drain while the writer is at work.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace halvo_test {

class CapturedStderr {
public:
    enum class Into { file, pipe };

    explicit CapturedStderr(Into into = Into::file) : into_(into) {
        int write_end = -1;
        if (into == Into::pipe) {
            int fds[2];
            EXPECT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
            read_ = fds[0];
            write_end = fds[1];
        } else {
            std::FILE* const file = std::tmpfile();
            EXPECT_NE(file, nullptr);
            if (file != nullptr) {
                read_ = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
                write_end = ::dup(read_);
                std::fclose(file);
            }
        }
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(write_end, STDERR_FILENO);
        ::close(write_end);
    }
    ~CapturedStderr() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(read_);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    // The pipe's read end.
    int fd() const { return read_; }

    // Everything that has arrived so far. The file is read at an offset of its own, so that
    // writes through standard error go on where they were.
    const std::string& read() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = into_ == Into::file ? ::pread(read_, buffer, sizeof buffer, static_cast<off_t>(text_.size()))
                                                  : ::read(read_, buffer, sizeof buffer);
            if (n <= 0) return text_;
            text_.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    Into into_;
    int read_ = -1;
    int saved_ = -1;
    std::string text_;
};

}  // namespace halvo_test
