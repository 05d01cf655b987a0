// Compiled without optimisation: every operation of the inline list is called here, and none
// may leave a call or an out-of-line copy behind. HomVec4::norm, an ordinary function, is the
// control that shows the symbols are there to be seen. pglFromHomogeneous is here too, out of
// line: its test of the table runs while compiling, and nothing of it may be left to call.
#include "halvo_geodesic/halvo_geodesic.hpp"
#include "halvo_kernel/halvo_kernel.hpp"

using halvo_geodesic::GeodesicState;
using halvo_kernel::HomVec4;
using halvo_kernel::PGL4;

double inlineProbe(double a, float b) {
    const HomVec4 p = HomVec4::init(a, 0.0, 0.0, 1.0);
    const HomVec4 q = HomVec4::fromCartesian(a, a, a);
    PGL4 m = PGL4::init({a, 0, 0, 0, 0, a, 0, 0, 0, 0, a, 0, 0, 0, 0, a});
    m.set(1, 2, m.get(2, 1));
    constexpr halvo_kernel::RowMajor4 table{{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 5}}};
    // Called through its address, so that it is compiled out of line and not folded.
    PGL4 (*const build)() = &halvo_kernel::pglFromHomogeneous<table>;
    const PGL4 built = build();
    const GeodesicState s = GeodesicState::fromHomVec4(p, HomVec4::zero());
    const GeodesicState t = GeodesicState::init(s.q, s.v);
    const float lanes = halvo_kernel::simdDot4(halvo_kernel::f32x4(b, b, b, b), halvo_kernel::f32x4(b, 0, 0, 0));
    return p.dot(q) + t.pos().dot(t.vel()) + m.data[9] + built.data[5] + lanes + p.norm();
}
