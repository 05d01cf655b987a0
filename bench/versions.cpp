/*
 * Adds the compiler version and the Eigen, glm and Boost versions to the benchmark's context. Each
 * is built from that library's version macros at compile time.
 */
#include "versions.hpp"

#include "no_fma.hpp"

#include <string>

#include <Eigen/Core>
#include <benchmark/benchmark.h>
#include <boost/version.hpp>
#include <glm/glm.hpp>

namespace halvo_bench {

void addVersionContext() {
    // __VERSION__ is the compiler's version string.
    benchmark::AddCustomContext("compiler", std::string("g++ ") + __VERSION__);
    benchmark::AddCustomContext("Eigen", std::to_string(EIGEN_WORLD_VERSION) + "." + std::to_string(EIGEN_MAJOR_VERSION) +
                                             "." + std::to_string(EIGEN_MINOR_VERSION));
    benchmark::AddCustomContext("glm", std::to_string(GLM_VERSION_MAJOR) + "." + std::to_string(GLM_VERSION_MINOR) + "." +
                                           std::to_string(GLM_VERSION_PATCH) + "." +
                                           std::to_string(GLM_VERSION_REVISION));
    // BOOST_LIB_VERSION is already a string.
    benchmark::AddCustomContext("Boost", BOOST_LIB_VERSION);
}

}  // namespace halvo_bench
