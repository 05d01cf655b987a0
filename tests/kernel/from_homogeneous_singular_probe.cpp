// Must not compile: the build picks one singular table by its index, HALVO_SINGULAR_TABLE.
#include <iterator>

#include "table_probes.hpp"

namespace halvo_kernel::testing {

static_assert(HALVO_SINGULAR_TABLE < std::size(singular_tables), "no singular table of that index");

PGL4 singularTableProbe() { return pglFromHomogeneous<singular_tables[HALVO_SINGULAR_TABLE]>(); }

}  // namespace halvo_kernel::testing
