/*
 * Builds the seeded pool from one SplitMix64 stream, drawing per element in a fixed order: sixteen
 * matrix entries, six angles and three scales for a transform, two vectors, then two more for a
 * geodesic start. The same count and seed therefore give the same pool, and reordering the draws
 * changes every later value.
 */
#include "pool.hpp"

#include <array>
#include <cmath>

#include "splitmix64.hpp"

namespace halvo_bench {
namespace {

// Uniform in [−1, 1): 53 random bits, scaled exactly.
class Random {
public:
    explicit Random(std::uint64_t seed) : bits_(seed) {}
    // Shifting out 11 bits leaves 53, in [0, 2^53); times 2^-52 gives [0, 2) exactly, and minus
    // one gives [−1, 1). All ones gives 1 − 2^-52.
    double symmetric() { return (static_cast<double>(bits_.next() >> 11) * 0x1p-52) - 1.0; }

private:
    halvo_test::SplitMix64 bits_;
};

// The rotation by `angle` in the plane of coordinates i and j.
PGL4 planeRotation(std::size_t i, std::size_t j, double angle) {
    PGL4 r = PGL4::identity();
    r.set(i, i, std::cos(angle));
    r.set(j, j, std::cos(angle));
    r.set(i, j, -std::sin(angle));
    r.set(j, i, std::sin(angle));
    return r;
}

constexpr std::array<std::array<std::size_t, 2>, 6> planes{{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}};

PGL4 rotation(const std::array<double, 6>& angles) {
    PGL4 r = PGL4::identity();
    // Composed in the fixed order of planes: (0,1) first, (2,3) last.
    for (std::size_t p = 0; p < planes.size(); ++p) r = r.mul(planeRotation(planes[p][0], planes[p][1], angles[p]));
    return r;
}

HomVec4 randomVector(Random& random) {
    return HomVec4::init(random.symmetric(), random.symmetric(), random.symmetric(), random.symmetric());
}

}  // namespace

PGL4 chainRotation() { return rotation({0.3, 0.7, 1.1, 0.5, 0.9, 0.2}); }

Pool makePool(std::size_t count, std::uint64_t seed) {
    Random random(seed);
    Pool pool;
    for (std::size_t n = 0; n < count; ++n) {
        PGL4 m{};
        for (double& entry : m.data) entry = random.symmetric();
        pool.matrices.push_back(m);

        std::array<double, 6> angles{};
        // π times [−1, 1): angles in [−π, π).
        for (double& angle : angles) angle = 3.141592653589793 * random.symmetric();
        // Scales in [0.5, 2] bound the condition number by 4.
        const PGL4 scale = halvo_kernel::pglScale(std::exp2(random.symmetric()), std::exp2(random.symmetric()),
                                    std::exp2(random.symmetric()));
        // exp2 of [−1, 1) gives scales in [0.5, 2).
        pool.transforms.push_back(rotation(angles).mul(scale));

        pool.vectors.push_back(randomVector(random));
        pool.others.push_back(randomVector(random));

        // A unit position and the unit part of a second vector orthogonal to it.
        const HomVec4 p = randomVector(random).normalize();
        const HomVec4 u = randomVector(random);
        // Removing u's component along unit p leaves a vector orthogonal to p, which is then
        // normalized.
        const double along = u.dot(p);
        const HomVec4 v =
            HomVec4::init(u.x - (along * p.x), u.y - (along * p.y), u.z - (along * p.z), u.w - (along * p.w))
                .normalize();
        pool.starts.push_back(GeodesicState::fromHomVec4(p, v));
    }
    return pool;
}

}  // namespace halvo_bench
