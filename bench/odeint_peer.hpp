// Odeint's side of the RK4 pair: the same flow on a state of eight numbers, position then
// velocity, stepped out of place into a pre-allocated trajectory.
#pragma once

#include "no_fma.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include <boost/numeric/odeint.hpp>

#include "pool.hpp"

namespace halvo_bench {

using OdeState = std::array<double, 8>;
using OdeStepper =
    boost::numeric::odeint::runge_kutta4_classic<OdeState, double, OdeState, double,
                                                 boost::numeric::odeint::range_algebra,
                                                 boost::numeric::odeint::default_operations,
                                                 boost::numeric::odeint::never_resizer>;

// The free geodesic flow, formed as freeGeodesicRhs forms it.
struct OdeFreeGeodesic {
    void operator()(const OdeState& y, OdeState& dydt, double /*time*/) const {
        const double speed_sq = (((y[4] * y[4]) + (y[5] * y[5])) + (y[6] * y[6])) + (y[7] * y[7]);
        const double minus_speed_sq = -speed_sq;
        for (std::size_t i = 0; i < 4; ++i) {
            dydt[i] = y[4 + i];
            dydt[4 + i] = minus_speed_sq * y[i];
        }
    }
};

inline OdeState toOde(const GeodesicState& s) {
    return {s.q[0], s.q[1], s.q[2], s.q[3], s.v[0], s.v[1], s.v[2], s.v[3]};
}

// n_steps steps from t0 to t1 into trajectory[0..n_steps], the time summed as rk4Integrate sums it.
inline void odeIntegrate(OdeStepper& stepper, const OdeState& y0, double t0, double t1, std::uint32_t n_steps,
                         OdeState* trajectory) {
    const double h = (t1 - t0) / static_cast<double>(n_steps);
    trajectory[0] = y0;
    double t = t0;
    for (std::uint32_t i = 1; i <= n_steps; ++i) {
        stepper.do_step(OdeFreeGeodesic{}, trajectory[i - 1], t, trajectory[i], h);
        t = t + h;
    }
}

}  // namespace halvo_bench
