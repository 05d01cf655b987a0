#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "expect_vectors.hpp"
#include "halvo_geodesic/great_circle.hpp"
#include "halvo_geodesic/rk4.hpp"
#include "splitmix64.hpp"

namespace halvo_geodesic {
namespace {

using testing::bits;
using testing::expectSameBits;
using testing::expectSameValues;
using testing::INF;
using testing::QNAN;

const GeodesicState great_circle_start =
    GeodesicState::fromHomVec4(HomVec4::init(1, 0, 0, 0), HomVec4::init(0, 1, 0, 0));

// A right-hand side is a plain function, so what it sees is kept in a static record.
struct RecordedCalls {
    std::vector<double> times;
};
RecordedCalls recorded;

GeodesicState recordingFreeRhs(double time, GeodesicState state) {
    recorded.times.push_back(time);
    return freeGeodesicRhs(time, state);
}

class Rk4 : public ::testing::Test {
protected:
    void SetUp() override { recorded.times.clear(); }
};

// Keeps the size of every request; passes each on, or, when exhausted, refuses it.
class CountingResource final : public std::pmr::memory_resource {
public:
    explicit CountingResource(bool exhausted) : exhausted_(exhausted) {}
    std::vector<std::size_t> requests;
    std::size_t deallocations = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        requests.push_back(bytes);
        if (exhausted_) throw std::bad_alloc();
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
        ++deallocations;
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    bool exhausted_;
};

TEST(FreeGeodesicRhs, VelocityThenMinusSpeedSquaredTimesPosition) {
    const GeodesicState state = GeodesicState::fromHomVec4(HomVec4::init(1, 0, 0, 0), HomVec4::init(0, 2, 0, 0));
    for (const double time : {0.0, -3.0, 1e300}) {
        const GeodesicState derivative = freeGeodesicRhs(time, state);
        EXPECT_EQ(derivative.q, (std::array<double, 4>{0, 2, 0, 0}));
        EXPECT_EQ(derivative.v, (std::array<double, 4>{-4, 0, 0, 0}));
    }
}

TEST(FreeGeodesicRhs, RoundsTheSpeedSquaredLeftToRight) {
    // From tools/reference/geodesic_values.py: |v|² summed x, y, z, w from the left, negated,
    // times each position component.
    const GeodesicState state = GeodesicState::init({0.43, -0.31, 0.57, 0.61}, {1.1, 0.7, 0.3, 0.9});
    expectSameBits(freeGeodesicRhs(0.0, state),
                   GeodesicState::init(state.v, {-0x1.1e353f7ced917p+0, 0x1.9cac083126e99p-1, -0x1.7b645a1cac084p+0,
                                                 -0x1.9604189374bc8p+0}));
}

TEST_F(Rk4, ZeroStepsHoldOnlyTheStartAndNeverCallTheRhs) {
    std::pmr::monotonic_buffer_resource arena;
    for (const double t1 : {1.0, 0.0}) {  // h is then ∞, or NaN; no step uses it
        const auto trajectory = rk4Integrate(recordingFreeRhs, 0.0, t1, great_circle_start, 0, arena);
        ASSERT_TRUE(trajectory.has_value());
        ASSERT_EQ(trajectory->size(), 1u);
        expectSameBits((*trajectory)[0], great_circle_start);
    }
    EXPECT_TRUE(recorded.times.empty());
}

TEST_F(Rk4, OneStepIsOneRk4StepOverTheWholeInterval) {
    std::pmr::monotonic_buffer_resource arena;
    const auto trajectory = rk4Integrate(recordingFreeRhs, 0.25, 1.5, great_circle_start, 1, arena);
    ASSERT_TRUE(trajectory.has_value());
    ASSERT_EQ(trajectory->size(), 2u);
    expectSameBits((*trajectory)[0], great_circle_start);
    expectSameBits((*trajectory)[1], rk4Step(freeGeodesicRhs, 0.25, great_circle_start, 1.5 - 0.25));
    EXPECT_EQ(recorded.times, (std::vector<double>{0.25, 0.25 + (0.5 * 1.25), 0.25 + (0.5 * 1.25), 0.25 + 1.25}));
}

TEST_F(Rk4, EqualEndsKeepTheStart) {
    std::pmr::monotonic_buffer_resource arena;
    const auto trajectory = rk4Integrate(recordingFreeRhs, 2.0, 2.0, great_circle_start, 5, arena);
    ASSERT_TRUE(trajectory.has_value());
    ASSERT_EQ(trajectory->size(), 6u);
    for (const GeodesicState& state : *trajectory) expectSameBits(state, great_circle_start);
    EXPECT_EQ(recorded.times, std::vector<double>(20, 2.0));
}

TEST_F(Rk4, BackwardsIntervalStepsBackInTime) {
    std::pmr::monotonic_buffer_resource arena;
    const auto trajectory = rk4Integrate(recordingFreeRhs, 1.0, 0.0, great_circle_start, 4, arena);
    ASSERT_TRUE(trajectory.has_value());
    ASSERT_EQ(recorded.times.size(), 16u);
    EXPECT_EQ(recorded.times.front(), 1.0);
    for (std::size_t i = 4; i < recorded.times.size(); i += 4) {
        EXPECT_LT(recorded.times[i], recorded.times[i - 4]) << "step " << (i / 4);
    }
    // Backwards from γ(0) by 1 is near γ(−1), within what four coarse steps reach.
    const HomVec4 end = trajectory->back().pos();
    EXPECT_NEAR(end.x, std::cos(-1.0), 1e-3);
    EXPECT_NEAR(end.y, std::sin(-1.0), 1e-3);
}

TEST_F(Rk4, StageTimesFollowTheRepeatedSumOfSteps) {
    std::pmr::monotonic_buffer_resource arena;
    const double t1 = 0.7853981633974483;
    const std::uint32_t n_steps = 100;
    ASSERT_TRUE(rk4Integrate(recordingFreeRhs, 0.0, t1, great_circle_start, n_steps, arena).has_value());
    ASSERT_EQ(recorded.times.size(), 4u * n_steps);

    // The stage times t, t + h/2, t + h/2, t + h of some steps, with t the sum of the steps
    // before; from tools/reference/geodesic_values.py.
    struct Row {
        std::uint32_t step;
        double start, half, end;
    };
    const Row rows[] = {
        {0, 0.0, 0x1.015bf9217271ap-8, 0x1.015bf9217271ap-7},
        {1, 0x1.015bf9217271ap-7, 0x1.8209f5b22baa7p-7, 0x1.015bf9217271ap-6},
        {2, 0x1.015bf9217271ap-6, 0x1.41b2f769cf0ep-6, 0x1.8209f5b22baa7p-6},
        {50, 0x1.921fb54442d1ep-2, 0x1.96252528c89bap-2, 0x1.9a2a950d4e657p-2},
        {98, 0x1.8a14d57b373d6p-1, 0x1.8c178d6d7a224p-1, 0x1.8e1a455fbd072p-1},
        {99, 0x1.8e1a455fbd072p-1, 0x1.901cfd51ffecp-1, 0x1.921fb54442d0ep-1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "step " << row.step);
        const std::size_t first = 4u * row.step;
        EXPECT_EQ(bits(recorded.times[first]), bits(row.start));
        EXPECT_EQ(bits(recorded.times[first + 1]), bits(row.half));
        EXPECT_EQ(bits(recorded.times[first + 2]), bits(row.half));
        EXPECT_EQ(bits(recorded.times[first + 3]), bits(row.end));
    }
    // The last step starts at 99 additions of h, which lie below the single product 99·h.
    const double h = 0x1.015bf9217271ap-7;
    EXPECT_LT(recorded.times[4u * 99], 99.0 * h);
    EXPECT_NEAR(recorded.times[4u * 99], 99.0 * h, 2e-15);
}

// Stage derivatives handed out in call order, in q.x only; the state is ignored.
std::array<double, 4> stage_values;
std::size_t stage_call = 0;

GeodesicState stagedRhs(double, GeodesicState) {
    const double value = stage_values[stage_call % 4];
    ++stage_call;
    return GeodesicState::init({value, 0, 0, 0}, {0, 0, 0, 0});
}

struct StepRow {
    const char* what;
    std::array<double, 4> k;
    double h;
    double expected;  // y.q.x after one step from 0
};

TEST(Rk4Step, CombinesTheStagesInPairsAndDividesTheStepBySix) {
    const std::vector<StepRow> rows = {
        // (k1 + 2·k2) + (2·k3 + k4) = 1 + 2⁻⁵²; summed left to right it would round to 1.
        {"pairs summed first", {1.0, 0.0, 0x1p-54, 0x1p-53}, 6.0, 1.0 + 0x1p-52},
        // h / 6 correctly rounded, from tools/reference/geodesic_values.py; h times a rounded 1/6
        // is one bit lower, 0x1.5be30e101c662p-6.
        {"true division by 6", {1.0, 0.0, 0.0, 0.0}, 0.1274, 0x1.5be30e101c663p-6},
    };
    for (const StepRow& row : rows) {
        SCOPED_TRACE(row.what);
        stage_values = row.k;
        stage_call = 0;
        const GeodesicState y = rk4Step(stagedRhs, 0.0, GeodesicState::init({0, 0, 0, 0}, {0, 0, 0, 0}), row.h);
        EXPECT_EQ(stage_call, 4u);
        EXPECT_EQ(bits(y.q[0]), bits(row.expected));
    }
}

// The free flow under another address: rk4Step and rk4Integrate call it through its pointer.
GeodesicState forwardedFreeRhs(double time, GeodesicState state) { return freeGeodesicRhs(time, state); }

// The free flow takes a path of its own, with its body in place and the stages in SSE2 lanes; the
// flow called through its pointer takes the other. Both must give the steps as stated: the stages
// summed in pairs, y + (h / 6)·combined, each product and sum rounded on its own.
TEST(Rk4Step, BothPathsGiveTheStepsWorkedOutApart) {
    struct Row {
        GeodesicState y;
        double h;
        GeodesicState expected;  // NaN with any payload
    };
    // From tools/reference/geodesic_values.py, which finds that fusing the last product into its
    // sum, or summing the four stages from the left, changes the result.
    const Row rows[] = {
        {great_circle_start, 0.007853981633974483,
         GeodesicState::init({0x1.fffbf51a2fa06p-1, 0x1.015b4bbb21dc7p-7, 0.0, 0.0},
                             {-0x1.015b4bba1b055p-7, 0x1.fffbf51a2fae3p-1, 0.0, 0.0})},
        {GeodesicState::init({0.43, -0.31, 0.57, 0.61}, {1.1, 0.7, 0.3, 0.9}), -0.3,
         GeodesicState::init({0x1.d2a1e9558a75p-5, -0x1.dcdba8599d481p-2, 0x1.9e99998a1e98p-2, 0x1.1317207a7a9a4p-2},
                             {0x1.57fea09d4954ep+0, 0x1.1d895209826ep-2, 0x1.a07faa1873a3ep-1, 0x1.5ab57c16c7cccp+0})},
        {GeodesicState::init({0.43, -0.31, 0.57, 0.61}, {1.1, 0.7, 0.3, 0.9}), 1e-09,
         GeodesicState::init({0x1.b851eb9804923p-2, -0x1.3d70a3cb039b8p-2, 0x1.23d70a400458dp-1, 0x1.3851eb8cd9d74p-1},
                             {0x1.19999994cc58ap+0, 0x1.6666666d52d01p-1, 0x1.33333319bd4b8p-2, 0x1.ccccccbf2d263p-1})},
        // Signs of zero: a lane that only ever adds ±0.0 keeps the sign IEEE arithmetic gives it.
        {GeodesicState::init({-0.0, 0.0, -0.0, 1.0}, {0.0, -0.0, 1.0, -0.0}), 1.75,
         GeodesicState::init({0.0, 0.0, -0x1.4746af92aaaabp-3, -0x1.6c85729d4p-1},
                             {0.0, -0.0, 0x1.d7835285af466p-2, 0x1.70de98e4ad343p+1})},
        // |v|² overflows; an infinite or NaN component reaches every lane.
        {GeodesicState::init({1e300, 1, 0, 0}, {0, 1e200, 0, 0}), 1e-09,
         GeodesicState::init({QNAN, QNAN, QNAN, QNAN}, {QNAN, QNAN, QNAN, QNAN})},
        {GeodesicState::init({1, INF, 0, 0}, {0, 1, 0, 0}), -0.3,
         GeodesicState::init({QNAN, QNAN, QNAN, QNAN}, {QNAN, QNAN, QNAN, QNAN})},
        {GeodesicState::init({1, 0, 0, 0}, {0, QNAN, 0, 0}), -0.3,
         GeodesicState::init({QNAN, QNAN, QNAN, QNAN}, {QNAN, QNAN, QNAN, QNAN})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "h = " << row.h << ", q.x = " << row.y.q[0]);
        expectSameValues(rk4Step(freeGeodesicRhs, 0.25, row.y, row.h), row.expected);
        expectSameValues(rk4Step(forwardedFreeRhs, 0.25, row.y, row.h), row.expected);
    }
}

// States with components uniform in [−2, 2), from the project's seeded sequence, after a few
// that trip vector code.
std::vector<GeodesicState> sampleStates() {
    std::vector<GeodesicState> states = {
        great_circle_start,
        GeodesicState::init({-0.0, 0.0, -0.0, 1.0}, {0.0, -0.0, 1.0, -0.0}),
        GeodesicState::init({1e300, 1, 0, 0}, {0, 1e200, 0, 0}),
        GeodesicState::init({1, INF, 0, 0}, {0, 1, 0, 0}),
        GeodesicState::init({1, 0, 0, 0}, {0, QNAN, 0, 0}),
    };
    halvo_test::SplitMix64 random(2104);
    const auto component = [&random] { return (static_cast<double>(random.next() >> 11) * 0x1p-51) - 2.0; };
    for (int n = 0; n < 300; ++n) {
        GeodesicState s{};
        for (std::size_t i = 0; i < 4; ++i) {
            s.q[i] = component();
            s.v[i] = component();
        }
        states.push_back(s);
    }
    return states;
}

TEST(Rk4Step, FreeFlowPathMatchesThePathThroughThePointer) {
    for (const GeodesicState& y : sampleStates()) {
        for (const double h : {0.7853981633974483 / 100.0, -0.3, 1e-9, 1.75}) {
            SCOPED_TRACE(::testing::Message() << "h = " << h << ", q.x = " << y.q[0]);
            expectSameValues(rk4Step(freeGeodesicRhs, 0.25, y, h), rk4Step(forwardedFreeRhs, 0.25, y, h));
        }
    }
}

TEST(Rk4Integrate, FreeFlowGivesTheTrajectoryOfTheFlowCalledThroughItsPointer) {
    std::pmr::monotonic_buffer_resource arena;
    const std::vector<GeodesicState> states = sampleStates();
    for (std::size_t n = 0; n < 20; ++n) {
        SCOPED_TRACE(::testing::Message() << "start " << n);
        const auto inlined = rk4Integrate(freeGeodesicRhs, 0.0, 0.7853981633974483, states[n], 100, arena);
        const auto called = rk4Integrate(forwardedFreeRhs, 0.0, 0.7853981633974483, states[n], 100, arena);
        ASSERT_TRUE(inlined.has_value() && called.has_value());
        ASSERT_EQ(inlined->size(), called->size());
        for (std::size_t i = 0; i < inlined->size(); ++i) expectSameValues((*inlined)[i], (*called)[i]);
    }
}

TEST_F(Rk4, AllocatesTheWholeTrajectoryOnceOrIsOutOfMemoryBeforeAnyStep) {
    constexpr std::size_t kState = sizeof(GeodesicState);
    struct Row {
        std::uint32_t n_steps;
        bool exhausted;                      // the resource refuses every request
        std::vector<std::size_t> requests;   // the sizes rk4Integrate asks for
        bool integrates;
    };
    const Row rows[] = {
        {0, false, {kState}, true},
        {1, false, {2 * kState}, true},
        {100, false, {101 * kState}, true},
        {100, true, {101 * kState}, false},
        // Its count n_steps + 1 does not fit 32 bits; it must not wrap to an empty trajectory.
        {4294967295u, false, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "n_steps " << row.n_steps << (row.exhausted ? ", exhausted" : ""));
        recorded.times.clear();
        CountingResource resource(row.exhausted);
        {
            const auto trajectory = rk4Integrate(recordingFreeRhs, 0.0, 1.0, great_circle_start, row.n_steps, resource);
            EXPECT_EQ(resource.requests, row.requests);
            ASSERT_EQ(trajectory.has_value(), row.integrates);
            if (trajectory.has_value()) {
                EXPECT_EQ(trajectory->size(), std::size_t{row.n_steps} + 1);
                EXPECT_EQ(trajectory->get_allocator().resource(), &resource);
                EXPECT_EQ(recorded.times.size(), 4u * row.n_steps);
            } else {
                EXPECT_EQ(trajectory.error(), Error::OutOfMemory);
                EXPECT_TRUE(recorded.times.empty());
            }
            EXPECT_EQ(resource.deallocations, 0u);
        }
        EXPECT_EQ(resource.deallocations, row.integrates ? 1u : 0u) << "the caller frees what it was given";
    }
}

TEST(Rk4Integrate, FollowsTheGreatCircleWithoutRenormalising) {
    std::pmr::monotonic_buffer_resource arena;
    const auto trajectory = rk4Integrate(freeGeodesicRhs, 0.0, 0.7853981633974483, great_circle_start, 100, arena);
    ASSERT_TRUE(trajectory.has_value());
    ASSERT_EQ(trajectory->size(), 101u);
    // The hundred steps worked out apart, by tools/reference/geodesic_values.py.
    expectSameBits(trajectory->back(), GeodesicState::init({0x1.6a09e668b6543p-1, 0x1.6a09e667fb406p-1, 0.0, 0.0},
                                                           {-0x1.6a09e66644d7p-1, 0x1.6a09e668d783bp-1, 0.0, 0.0}));
    const HomVec4 end = trajectory->back().pos();
    const HomVec4 exact = geodesicExact(HomVec4::init(1, 0, 0, 0), HomVec4::init(0, 1, 0, 0), 0.7853981633974483);
    EXPECT_NEAR(end.x, exact.x, 1e-10);
    EXPECT_NEAR(end.y, exact.y, 1e-11);
    EXPECT_EQ(end.z, 0.0);
    EXPECT_EQ(end.w, 0.0);
    // Nothing pulls the state back: |q| drifts above 1 and |v| below it.
    EXPECT_GT(end.norm(), 1.0 + 1e-11);
    EXPECT_LT(trajectory->back().vel().norm(), 1.0 - 1e-11);
}

}  // namespace
}  // namespace halvo_geodesic
