#include "halvo_kernel/builders.hpp"

#include <cmath>

namespace halvo_kernel {

// Each table below is in storage order: one line per column.

PGL4 pglTranslate(double tx, double ty, double tz) {
    return PGL4::init({1.0, 0.0, 0.0, 0.0,
                       0.0, 1.0, 0.0, 0.0,
                       0.0, 0.0, 1.0, 0.0,
                       tx, ty, tz, 1.0});
}

PGL4 pglScale(double sx, double sy, double sz) {
    return PGL4::init({sx, 0.0, 0.0, 0.0,
                       0.0, sy, 0.0, 0.0,
                       0.0, 0.0, sz, 0.0,
                       0.0, 0.0, 0.0, 1.0});
}

PGL4 pglRotateZ(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // −s is the exact negation: a zero sine leaves −0.0 at row 0, column 1.
    return PGL4::init({c, s, 0.0, 0.0,
                       -s, c, 0.0, 0.0,
                       0.0, 0.0, 1.0, 0.0,
                       0.0, 0.0, 0.0, 1.0});
}

}  // namespace halvo_kernel
