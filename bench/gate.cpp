#include "gate.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory_resource>
#include <optional>
#include <vector>

#include "implementations.hpp"
#include "odeint_peer.hpp"

namespace halvo_bench {
namespace {

// Beyond this relative difference two results are not the same operation rounded differently.
constexpr double ROUNDING_BOUND = 1e-8;

struct Tally {
    std::size_t values = 0;
    std::size_t identical = 0;
    double max_relative = 0.0;

    template <std::size_t N>
    void add(const std::array<double, N>& ours, const std::array<double, N>& peer) {
        for (std::size_t k = 0; k < N; ++k) {
            values = values + 1;
            if (std::bit_cast<std::uint64_t>(ours[k]) == std::bit_cast<std::uint64_t>(peer[k])) {
                identical = identical + 1;
                continue;
            }
            const double relative = std::fabs(ours[k] - peer[k]) / std::max(1.0, std::fabs(ours[k]));
            // A NaN on one side only is as far apart as results get.
            max_relative = std::isnan(relative) ? std::numeric_limits<double>::infinity()
                                                : std::max(max_relative, relative);
        }
    }
};

struct KernelTallies {
    Tally apply, mul, det, inverse, normalize, distance;
};

template <class Peer>
KernelTallies compareKernels(const Pool& pool) {
    KernelTallies t;
    const std::size_t n = pool.matrices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PGL4& a = pool.matrices[i];
        const PGL4& b = pool.matrices[(i + 1) % n];
        const PGL4& transform = pool.transforms[i];
        const HomVec4 v = pool.vectors[i];
        const HomVec4 u = pool.others[i];
        const auto pa = Peer::matrix(a);
        const auto pv = Peer::vector(v);

        t.apply.add(Ours::entries(Ours::apply(a, v)), Peer::entries(Peer::apply(pa, pv)));
        t.mul.add(Ours::entries(Ours::mul(a, b)), Peer::entries(Peer::mul(pa, Peer::matrix(b))));
        t.det.add(std::array{Ours::det(a)}, std::array{Peer::det(pa)});
        t.inverse.add(Ours::entries(Ours::inverse(transform)),
                      Peer::entries(Peer::inverse(Peer::matrix(transform))));
        t.normalize.add(Ours::entries(Ours::normalize(v)), Peer::entries(Peer::normalize(pv)));
        t.distance.add(std::array{Ours::distance(v, u)}, std::array{Peer::distance(pv, Peer::vector(u))});
    }
    return t;
}

// Every state of each trajectory, not only the last. nullopt when ours could not allocate.
std::optional<Tally> compareRk4(const Pool& pool) {
    Tally tally;
    OdeStepper stepper;
    std::vector<OdeState> ode_trajectory(RK4_STEPS + 1);
    for (const GeodesicState& start : pool.starts) {
        const auto ours = halvo_geodesic::rk4Integrate(halvo_geodesic::freeGeodesicRhs, 0.0, RK4_T1, start, RK4_STEPS,
                                                       *std::pmr::new_delete_resource());
        if (!ours) return std::nullopt;
        odeIntegrate(stepper, toOde(start), 0.0, RK4_T1, RK4_STEPS, ode_trajectory.data());
        for (std::size_t s = 0; s <= RK4_STEPS; ++s) tally.add(toOde((*ours)[s]), ode_trajectory[s]);
    }
    return tally;
}

enum class Kinship { SameArithmetic, DifferentRounding };

bool report(std::FILE* out, const char* ours, const char* peer, Kinship kinship, const Tally& tally) {
    const bool same = kinship == Kinship::SameArithmetic;
    const bool pass = same ? tally.identical == tally.values : tally.max_relative <= ROUNDING_BOUND;
    std::fprintf(out, "gate: %-23s vs %-33s %-36s %7zu/%7zu bit-identical, max relative difference %.2g: %s\n",
                 ours, peer, same ? "\"same arithmetic\"" : "\"same operation, different rounding\"",
                 tally.identical, tally.values, tally.max_relative, pass ? "ok" : "FAIL");
    return pass;
}

}  // namespace

bool runGate(const Pool& pool, std::FILE* out) {
    const std::optional<Tally> rk4 = compareRk4(pool);
    if (!rk4) {
        std::fprintf(out, "gate: rk4Integrate could not allocate its trajectory: FAIL\n");
        return false;
    }
    const KernelTallies eigen = compareKernels<EigenPeer>(pool);
    const KernelTallies glm = compareKernels<GlmPeer>(pool);

    struct Pair {
        const char* ours;
        const char* peer;
        Kinship kinship;
        const Tally& tally;
    };
    constexpr Kinship same = Kinship::SameArithmetic;
    constexpr Kinship rounding = Kinship::DifferentRounding;
    const Pair pairs[] = {
        {"PGL4.apply", "Eigen Matrix4d * Vector4d", same, eigen.apply},
        {"PGL4.apply", "glm dmat4 * dvec4", rounding, glm.apply},
        {"PGL4.mul", "Eigen Matrix4d * Matrix4d", same, eigen.mul},
        {"PGL4.mul", "glm dmat4 * dmat4", same, glm.mul},
        {"PGL4.det", "Eigen determinant()", rounding, eigen.det},
        {"PGL4.det", "glm determinant", rounding, glm.det},
        // Different algorithms: ours iterates on m + 1e-10·I, the peers take the closed form.
        {"PGL4.inverse(1e-10, 15)", "Eigen inverse(), closed form", rounding, eigen.inverse},
        {"PGL4.inverse(1e-10, 15)", "glm inverse, closed form", rounding, glm.inverse},
        {"HomVec4.normalize", "Eigen normalized()", rounding, eigen.normalize},
        {"HomVec4.normalize", "glm normalize", rounding, glm.normalize},
        {"fsDistance", "Eigen dot() and norm()", rounding, eigen.distance},
        {"fsDistance", "glm dot and length", rounding, glm.distance},
        {"rk4Integrate, 100 steps", "Odeint runge_kutta4_classic", rounding, *rk4},
    };
    bool pass = true;
    for (const Pair& pair : pairs) pass = report(out, pair.ours, pair.peer, pair.kinship, pair.tally) && pass;
    return pass;
}

}  // namespace halvo_bench
