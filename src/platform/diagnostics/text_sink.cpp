#include "platform/diagnostics/text_sink.hpp"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "platform/output/format.hpp"

namespace halvo_platform {

void TextSink::putHex(std::uint64_t value) {
    HexDigits digits;
    put(hexDigits(value, digits));
}

void TextSink::putDecimal(std::int64_t value) {
    std::array<char, 20> digits{};
    std::size_t n = 0;
    // Negated digit by digit, so that the most negative value needs no special case.
    std::int64_t rest = value;
    do {
        const auto digit = rest % 10;
        digits[digits.size() - ++n] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
        rest /= 10;
    } while (rest != 0);
    if (value < 0) put("-");
    put(std::string_view(digits.data() + digits.size() - n, n));
}

void DescriptorSink::put(std::string_view text) {
    while (!text.empty()) {
        if (used_ == buffer_.size()) flush();
        const std::size_t n = std::min(text.size(), buffer_.size() - used_);
        text.copy(buffer_.data() + used_, n);
        used_ += n;
        text.remove_prefix(n);
    }
}

void DescriptorSink::flush() {
    std::size_t done = 0;
    int waits = 0;
    while (done < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && ++waits <= 10) {
            pollfd ready{fd_, POLLOUT, 0};
            (void)::poll(&ready, 1, 100);
        } else {
            break;
        }
    }
    used_ = 0;
}

}  // namespace halvo_platform
