// Builders of the elementary projective transforms of 3-space.
#pragma once

#include "halvo_kernel/pgl4.hpp"

namespace halvo_kernel {

// Moves a finite point by (tx, ty, tz); a point at infinity stays where it is.
PGL4 pglTranslate(double tx, double ty, double tz);
// diag(sx, sy, sz, 1); zero and negative factors are taken as they are.
PGL4 pglScale(double sx, double sy, double sz);
// Counter-clockwise about +z for a positive angle in radians, seen from +z.
PGL4 pglRotateZ(double angle);

}  // namespace halvo_kernel
