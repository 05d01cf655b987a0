// What the kernel benchmarks time, for each implementation: its inputs in its own types, and
// each kernel's batch body and chain step. The benchmarks run them through the passes of
// runners.hpp; the correctness gate runs the same passes and reads what they wrote.
#pragma once

#include <cstddef>
#include <vector>

#include "pool.hpp"
#include "runners.hpp"

namespace halvo_bench {

// Inputs whose four products per entry of apply and mul are all −0.0: the peers' sums give
// −0.0 there, ours start at +0.0 and give +0.0.
struct SignedZeroCase {
    PGL4 matrix;  // the left operand of apply and mul
    PGL4 other;   // the right operand of mul
    HomVec4 vector;
};
std::vector<SignedZeroCase> signedZeroCases(const Pool& pool);

// One implementation's inputs, converted once before anything is timed: the pool's, then the
// signed-zero cases (indices pool size and up; apply and mul only). Outputs have room for all.
template <class Impl>
struct Data {
    using Matrix = typename Impl::Matrix;
    using Vector = typename Impl::Vector;

    explicit Data(const Pool& pool) : rotation(Impl::matrix(chainRotation())), start(Impl::vector(pool.vectors[0])) {
        const std::size_t n = pool.matrices.size();
        for (std::size_t i = 0; i < n; ++i) {
            matrices.push_back(Impl::matrix(pool.matrices[i]));
            others.push_back(Impl::matrix(pool.matrices[(i + 1) % n]));
            transforms.push_back(Impl::matrix(pool.transforms[i]));
            vectors.push_back(Impl::vector(pool.vectors[i]));
            second_vectors.push_back(Impl::vector(pool.others[i]));
        }
        for (const SignedZeroCase& c : signedZeroCases(pool)) {
            matrices.push_back(Impl::matrix(c.matrix));
            others.push_back(Impl::matrix(c.other));
            vectors.push_back(Impl::vector(c.vector));
        }
        matrix_out.resize(matrices.size());
        vector_out.resize(matrices.size());
        scalar_out.resize(matrices.size());
    }

    std::vector<Matrix> matrices, others, transforms;
    std::vector<Vector> vectors, second_vectors;
    Matrix rotation;
    Vector start;

    // Written by every timed pass; read only by the gate.
    std::vector<Matrix> matrix_out;
    std::vector<Vector> vector_out;
    std::vector<double> scalar_out;
};

template <class Impl>
struct Timed {
    using Matrix = typename Impl::Matrix;
    using Vector = typename Impl::Vector;

    // Set by prepareTimedKernels before the gate runs.
    static inline Data<Impl>* d = nullptr;

    static void apply(std::size_t i) { d->vector_out[i] = Impl::apply(d->matrices[i], d->vectors[i]); }
    static void mul(std::size_t i) { d->matrix_out[i] = Impl::mul(d->matrices[i], d->others[i]); }
    static void det(std::size_t i) { d->scalar_out[i] = Impl::det(d->matrices[i]); }
    static void inverse(std::size_t i) { d->matrix_out[i] = Impl::inverse(d->transforms[i]); }
    static void normalize(std::size_t i) { d->vector_out[i] = Impl::normalize(d->vectors[i]); }
    static void distance(std::size_t i) { d->scalar_out[i] = Impl::distance(d->vectors[i], d->second_vectors[i]); }

    static Vector applyStep(const Vector& v) { return Impl::apply(d->rotation, v); }
    static Matrix mulStep(const Matrix& m) { return Impl::mul(d->rotation, m); }
    static Matrix detStep(Matrix m) {
        feedBack<Impl>(m, Impl::det(m));
        return m;
    }
    // The inverse of a rotation is a rotation: the chain stays bounded.
    static Matrix inverseStep(const Matrix& m) { return Impl::inverse(m); }
    static Vector normalizeStep(const Vector& v) { return Impl::normalize(v); }
    static Vector distanceStep(Vector v) {
        feedBack<Impl>(v, Impl::distance(v, d->second_vectors[0]));
        return v;
    }
};

// Converts the pool for every implementation; `pool` must outlive the run.
void prepareTimedKernels(const Pool& pool);

}  // namespace halvo_bench
