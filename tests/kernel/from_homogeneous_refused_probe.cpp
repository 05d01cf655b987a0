// Must not compile: the build picks one refused table by its index, HALVO_REFUSED_TABLE.
#include <iterator>

#include "table_probes.hpp"

namespace halvo_kernel::testing {

static_assert(HALVO_REFUSED_TABLE < std::size(refused_tables), "no refused table of that index");

PGL4 refusedTableProbe() { return pglFromHomogeneous<refused_tables[HALVO_REFUSED_TABLE]>(); }

}  // namespace halvo_kernel::testing
