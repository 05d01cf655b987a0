// Columns of UTF-8 text on a terminal, one per code point: enough for the names the harness
// prints, which hold no wide or combining characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace halvo_platform {

std::size_t columnCount(std::string_view text);

// The longest prefix of `text` of at most `columns` code points, cut between code points; a
// terminal's line wraps past its width and then cannot be erased in place.
std::string_view fitToColumns(std::string_view text, std::size_t columns);

}  // namespace halvo_platform
