/*
 * Counts a UTF-8 text's columns as one per code point by skipping continuation bytes (10xxxxxx),
 * and cuts text only where a code point begins.
 */
#include "platform/output/text_columns.hpp"

namespace halvo_platform {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0u) == 0x80u; }

}  // namespace

std::size_t columnCount(std::string_view text) {
    std::size_t columns = 0;
    for (const char c : text) {
        if (!isContinuationByte(c)) ++columns;
    }
    return columns;
}

std::string_view fitToColumns(std::string_view text, std::size_t columns) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(text[i])) continue;
        // The cut falls at the start of the code point after the limit, so a multi-byte character
        // stays whole: "héllo" at 2 columns gives "hé", 3 bytes.
        if (seen == columns) return text.substr(0, i);
        ++seen;
    }
    return text;
}

}  // namespace halvo_platform
