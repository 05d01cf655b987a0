// Tangent vectors at a point of S³: a coordinate-axis tangent, parallel transport along a great
// circle, and the exponential and logarithm maps.
#pragma once

#include "halvo_kernel/halvo_kernel.hpp"

namespace halvo_geodesic {

using halvo_kernel::HomVec4;

// For unit p: the coordinate axis of p's smallest absolute component (ties to the first of
// w, x, y, z), with its part along p removed, normalised.
HomVec4 orthogonalVelocity(HomVec4 p);

// w carried over the angle t along the great circle through p with unit initial velocity v;
// p and v are meant to be orthonormal.
HomVec4 parallelTransport(HomVec4 p, HomVec4 v, HomVec4 w, double t);

// The point reached from p after unit time with initial velocity v; p when |v| is below 1e-15.
HomVec4 expMap(HomVec4 p, HomVec4 v);

// For unit p and q: the tangent vector at p of length fsDistance(p, q) pointing towards the
// representative of q in p's hemisphere; the zero vector when that distance or its sine is below
// 1e-15.
HomVec4 logMap(HomVec4 p, HomVec4 q);

}  // namespace halvo_geodesic
