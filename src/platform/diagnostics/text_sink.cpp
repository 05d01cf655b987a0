/*
 * Formats numbers onto any sink through its put. A descriptor sink gathers text in its fixed
 * array, which goes out only when it fills or is flushed.
 */
#include "platform/diagnostics/text_sink.hpp"

#include <algorithm>
#include <span>

#include "platform/output/byte_io.hpp"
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
    // Digits fill from the end of the array, so none need reversing, and the 20 places hold any
    // int64's 19 digits. For -305 the remainders -5, 0 and -3 give "305", and "-" is put first.
    // The do-while makes 0 print "0".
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
        // A flush happens only when the buffer is already full before a copy, so text that exactly
        // fills it waits for the next put or flush.
        if (used_ == buffer_.size()) flush();
        const std::size_t n = std::min(text.size(), buffer_.size() - used_);
        text.copy(buffer_.data() + used_, n);
        used_ += n;
        text.remove_prefix(n);
    }
}

void DescriptorSink::flush() {
    (void)writeToDescriptor(fd_, std::as_bytes(std::span(buffer_.data(), used_)), WaitPolicy::signal_safe);
    used_ = 0;
}

}  // namespace halvo_platform
