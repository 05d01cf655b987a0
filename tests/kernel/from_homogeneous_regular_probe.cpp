// Must compile: the same build as the singular probes, with every regular table.
#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "table_probes.hpp"

namespace halvo_kernel::testing {

auto regularTableProbes() {
    return []<std::size_t... i>(std::index_sequence<i...>) {
        return std::array{pglFromHomogeneous<regular_tables[i]>()...};
    }(std::make_index_sequence<std::size(regular_tables)>{});
}

}  // namespace halvo_kernel::testing
