// Where trace text goes: a string in ordinary code, or a descriptor in a signal handler.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace halvo_platform {

class TextSink {
public:
    virtual void put(std::string_view text) = 0;
    void putHex(std::uint64_t value);      // as hexDigits (format.hpp) writes it
    void putDecimal(std::int64_t value);

protected:
    ~TextSink() = default;
};

class StringSink final : public TextSink {
public:
    explicit StringSink(std::string& out) : out_(out) {}
    void put(std::string_view text) override { out_ += text; }

private:
    std::string& out_;
};

// Async-signal-safe: buffers on the object (keep it on the stack) and writes it with
// writeToDescriptor's signal-safe policy (byte_io.hpp), which waits only briefly on a
// descriptor that is not ready; no lock, no allocation. What cannot be written is dropped.
// Flushed when full and on destruction.
class DescriptorSink final : public TextSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    ~DescriptorSink() { flush(); }
    DescriptorSink(const DescriptorSink&) = delete;
    DescriptorSink& operator=(const DescriptorSink&) = delete;
    void put(std::string_view text) override;
    void flush();

private:
    int fd_;
    std::array<char, 4096> buffer_{};
    std::size_t used_ = 0;
};

}  // namespace halvo_platform
