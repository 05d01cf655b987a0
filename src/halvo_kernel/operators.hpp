// Operators built from transforms: resonance, regularised projector and deformed product.
#pragma once

#include "halvo_kernel/pgl4.hpp"

namespace halvo_kernel {

// J = A − Aᵀ, with no factor ½: twice the antisymmetric part of A.
PGL4 computeResonance(PGL4 a);
// Π = I − jcᵀ·N·jc with N the Newton–Schulz inverse (8 updates) of jc·jcᵀ + 2δI: close to the
// projector onto the null space of jc for small δ.
PGL4 computeProjector(PGL4 jc, double delta);
// x·y + ε·(x∘y), ∘ the entrywise product.
PGL4 deformedTensorProduct(PGL4 x, PGL4 y, double epsilon);

}  // namespace halvo_kernel
