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
#include <span>
#include <vector>

#include "implementations.hpp"
#include "odeint_peer.hpp"
#include "rk4_benchmarks.hpp"
#include "runners.hpp"
#include "timed_kernels.hpp"

namespace halvo_bench {
namespace {

// Beyond this relative difference two results are not the same operation rounded differently.
constexpr double ROUNDING_BOUND = 1e-8;

constexpr std::uint64_t PLUS_ZERO = 0x0000'0000'0000'0000;
constexpr std::uint64_t MINUS_ZERO = 0x8000'0000'0000'0000;

// Every number one implementation's timed passes wrote for one kernel, in one order.
using Values = std::vector<double>;

struct Tally {
    std::size_t values = 0;
    std::size_t identical = 0;
    double max_relative = 0.0;
    // Ours +0.0 where the peer gives −0.0.
    std::size_t plus_against_minus_zero = 0;
    // Both sides gave as many values; otherwise the gate itself is at fault.
    bool same_length = true;

    void add(double ours, double peer) {
        values = values + 1;
        const std::uint64_t ours_bits = std::bit_cast<std::uint64_t>(ours);
        const std::uint64_t peer_bits = std::bit_cast<std::uint64_t>(peer);
        if (ours_bits == PLUS_ZERO && peer_bits == MINUS_ZERO) plus_against_minus_zero = plus_against_minus_zero + 1;
        if (ours_bits == peer_bits) {
            identical = identical + 1;
            return;
        }
        const double relative = std::fabs(ours - peer) / std::max(1.0, std::fabs(ours));
        // A NaN on one side only is as far apart as results get.
        max_relative = std::isnan(relative) ? std::numeric_limits<double>::infinity()
                                            : std::max(max_relative, relative);
    }

    template <std::size_t N>
    void add(const std::array<double, N>& ours, const std::array<double, N>& peer) {
        for (std::size_t k = 0; k < N; ++k) add(ours[k], peer[k]);
    }
};

Tally compare(const Values& ours, const Values& peer) {
    Tally tally;
    for (std::size_t k = 0; k < ours.size() && k < peer.size(); ++k) tally.add(ours[k], peer[k]);
    // A length mismatch is a gate fault, never a pass, whatever the kind of row.
    if (ours.size() != peer.size()) {
        tally.same_length = false;
        tally.max_relative = std::numeric_limits<double>::infinity();
    }
    return tally;
}

template <class Impl, class T>
void append(Values& out, const T& value) {
    for (const double entry : Impl::entries(value)) out.push_back(entry);
}

// What one implementation's timed passes give: each batch pass over the whole pool, then each
// chain pass from the chain's start, and the apply and mul passes over the signed-zero cases.
struct KernelValues {
    Values apply, mul, det, inverse, normalize, distance;
    Values apply_signed_zero, mul_signed_zero;
};

template <class Impl>
KernelValues runTimedPasses(std::size_t pool_size) {
    using T = Timed<Impl>;
    Data<Impl>& d = *T::d;
    const std::size_t zeros = d.matrices.size() - pool_size;
    KernelValues v;

    batchPass<&T::apply>(0, pool_size + zeros);
    for (std::size_t i = 0; i < pool_size; ++i) append<Impl>(v.apply, d.vector_out[i]);
    for (std::size_t i = pool_size; i < pool_size + zeros; ++i) append<Impl>(v.apply_signed_zero, d.vector_out[i]);
    append<Impl>(v.apply, chainPass<&T::applyStep>(d.start));

    batchPass<&T::mul>(0, pool_size + zeros);
    for (std::size_t i = 0; i < pool_size; ++i) append<Impl>(v.mul, d.matrix_out[i]);
    for (std::size_t i = pool_size; i < pool_size + zeros; ++i) append<Impl>(v.mul_signed_zero, d.matrix_out[i]);
    append<Impl>(v.mul, chainPass<&T::mulStep>(d.matrices[0]));

    batchPass<&T::det>(0, pool_size);
    v.det.assign(d.scalar_out.begin(), d.scalar_out.begin() + static_cast<std::ptrdiff_t>(pool_size));
    append<Impl>(v.det, chainPass<&T::detStep>(d.matrices[0]));

    batchPass<&T::inverse>(0, pool_size);
    for (std::size_t i = 0; i < pool_size; ++i) append<Impl>(v.inverse, d.matrix_out[i]);
    append<Impl>(v.inverse, chainPass<&T::inverseStep>(d.rotation));

    batchPass<&T::normalize>(0, pool_size);
    for (std::size_t i = 0; i < pool_size; ++i) append<Impl>(v.normalize, d.vector_out[i]);
    append<Impl>(v.normalize, chainPass<&T::normalizeStep>(d.start));

    batchPass<&T::distance>(0, pool_size);
    v.distance.assign(d.scalar_out.begin(), d.scalar_out.begin() + static_cast<std::ptrdiff_t>(pool_size));
    append<Impl>(v.distance, chainPass<&T::distanceStep>(d.start));
    return v;
}

// Every state of each trajectory, not only the last, one after another and in lockstep.
// nullopt when ours could not allocate.
std::optional<Tally> compareRk4(const Pool& pool) {
    Tally tally;
    OdeStepper stepper;
    std::vector<OdeState> ode_trajectory(RK4_STATES);
    for (const GeodesicState& start : pool.starts) {
        const auto ours = oursTrajectory(start, *std::pmr::new_delete_resource());
        if (!ours) return std::nullopt;
        odeintTrajectory(stepper, toOde(start), ode_trajectory.data());
        for (std::size_t s = 0; s < RK4_STATES; ++s) tally.add(toOde((*ours)[s]), ode_trajectory[s]);
    }
    // Lockstep over a part of the pool: 256 trajectories of 101 states.
    const std::span<const GeodesicState> starts(pool.starts.data(), std::min<std::size_t>(256, pool.starts.size()));
    std::vector<OdeState> ode_starts;
    for (const GeodesicState& start : starts) ode_starts.push_back(toOde(start));
    std::vector<Trajectory<GeodesicState>> ours(starts.size());
    std::vector<Trajectory<OdeState>> theirs(starts.size());
    oursLockstep(ours, starts);
    odeintLockstep(theirs, ode_starts);
    for (std::size_t j = 0; j < starts.size(); ++j) {
        for (std::size_t s = 0; s < RK4_STATES; ++s) tally.add(toOde(ours[j][s]), theirs[j][s]);
    }
    return tally;
}

enum class Kinship {
    SameArithmetic,     // every bit the same
    DifferentRounding,  // within ROUNDING_BOUND
    OursPlusZero,       // ours +0.0 and the peer −0.0 in every value: the +0.0 start of each sum
};

bool report(std::FILE* out, const char* ours, const char* peer, Kinship kinship, const Tally& tally) {
    bool pass = false;
    const char* label = "";
    switch (kinship) {
        case Kinship::SameArithmetic:
            pass = tally.identical == tally.values;
            label = "\"same arithmetic\"";
            break;
        case Kinship::DifferentRounding:
            pass = tally.max_relative <= ROUNDING_BOUND;
            label = "\"same operation, different rounding\"";
            break;
        case Kinship::OursPlusZero:
            pass = tally.plus_against_minus_zero == tally.values;
            label = "\"ours +0.0, the peer's -0.0\"";
            break;
    }
    // An empty comparison checks nothing, and one of unequal lengths is a fault of the gate.
    pass = pass && tally.values > 0 && tally.same_length;
    if (kinship == Kinship::OursPlusZero) {
        std::fprintf(out, "gate: %-27s vs %-33s %-36s %7zu/%7zu +0.0 against -0.0: %s\n", ours, peer, label,
                     tally.plus_against_minus_zero, tally.values, pass ? "ok" : "FAIL");
    } else {
        std::fprintf(out, "gate: %-27s vs %-33s %-36s %7zu/%7zu bit-identical, max relative difference %.2g: %s\n",
                     ours, peer, label, tally.identical, tally.values, tally.max_relative, pass ? "ok" : "FAIL");
    }
    return pass;
}

}  // namespace

bool runGate(const Pool& pool, std::FILE* out) {
    const std::optional<Tally> rk4 = compareRk4(pool);
    if (!rk4) {
        std::fprintf(out, "gate: rk4Integrate could not allocate its trajectory: FAIL\n");
        return false;
    }
    const std::size_t n = pool.matrices.size();
    const KernelValues ours = runTimedPasses<Ours>(n);
    const KernelValues inlined = runTimedPasses<OursInlined>(n);
    const KernelValues eigen = runTimedPasses<EigenPeer>(n);
    const KernelValues glm = runTimedPasses<GlmPeer>(n);

    struct Pair {
        const char* ours;
        const char* peer;
        Kinship kinship;
        Tally tally;
    };
    constexpr Kinship same = Kinship::SameArithmetic;
    constexpr Kinship rounding = Kinship::DifferentRounding;
    constexpr Kinship plus_zero = Kinship::OursPlusZero;
    const Pair pairs[] = {
        {"PGL4.apply", "Eigen Matrix4d * Vector4d", same, compare(ours.apply, eigen.apply)},
        {"PGL4.apply", "glm dmat4 * dvec4", rounding, compare(ours.apply, glm.apply)},
        {"PGL4.apply, ours inlined", "Eigen Matrix4d * Vector4d", same, compare(inlined.apply, eigen.apply)},
        {"PGL4.apply, ours inlined", "glm dmat4 * dvec4", rounding, compare(inlined.apply, glm.apply)},
        {"PGL4.mul", "Eigen Matrix4d * Matrix4d", same, compare(ours.mul, eigen.mul)},
        {"PGL4.mul", "glm dmat4 * dmat4", same, compare(ours.mul, glm.mul)},
        {"PGL4.mul, ours inlined", "Eigen Matrix4d * Matrix4d", same, compare(inlined.mul, eigen.mul)},
        {"PGL4.mul, ours inlined", "glm dmat4 * dmat4", same, compare(inlined.mul, glm.mul)},
        // Where all four products of an entry are −0.0 ours differs from the peers on purpose.
        {"PGL4.apply, -0.0 products", "Eigen Matrix4d * Vector4d", plus_zero,
         compare(ours.apply_signed_zero, eigen.apply_signed_zero)},
        {"PGL4.apply, -0.0 products", "glm dmat4 * dvec4", plus_zero,
         compare(ours.apply_signed_zero, glm.apply_signed_zero)},
        {"PGL4.apply inlined, -0.0", "Eigen Matrix4d * Vector4d", plus_zero,
         compare(inlined.apply_signed_zero, eigen.apply_signed_zero)},
        {"PGL4.mul, -0.0 products", "Eigen Matrix4d * Matrix4d", plus_zero,
         compare(ours.mul_signed_zero, eigen.mul_signed_zero)},
        {"PGL4.mul, -0.0 products", "glm dmat4 * dmat4", plus_zero,
         compare(ours.mul_signed_zero, glm.mul_signed_zero)},
        {"PGL4.mul inlined, -0.0", "Eigen Matrix4d * Matrix4d", plus_zero,
         compare(inlined.mul_signed_zero, eigen.mul_signed_zero)},
        {"PGL4.det", "Eigen determinant()", rounding, compare(ours.det, eigen.det)},
        {"PGL4.det", "glm determinant", rounding, compare(ours.det, glm.det)},
        // Different algorithms: ours iterates on m + 1e-10·I, the peers take the closed form.
        {"PGL4.inverse(1e-10, 15)", "Eigen inverse(), closed form", rounding, compare(ours.inverse, eigen.inverse)},
        {"PGL4.inverse(1e-10, 15)", "glm inverse, closed form", rounding, compare(ours.inverse, glm.inverse)},
        {"HomVec4.normalize", "Eigen normalized()", rounding, compare(ours.normalize, eigen.normalize)},
        {"HomVec4.normalize", "glm normalize", rounding, compare(ours.normalize, glm.normalize)},
        {"fsDistance", "Eigen dot() and norm()", rounding, compare(ours.distance, eigen.distance)},
        {"fsDistance", "glm dot and length", rounding, compare(ours.distance, glm.distance)},
        {"rk4Integrate, 100 steps", "Odeint runge_kutta4_classic", rounding, *rk4},
    };
    bool pass = true;
    for (const Pair& pair : pairs) pass = report(out, pair.ours, pair.peer, pair.kinship, pair.tally) && pass;
    return pass;
}

}  // namespace halvo_bench
