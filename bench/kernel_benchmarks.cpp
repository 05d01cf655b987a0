#include "kernel_benchmarks.hpp"

#include <cstddef>
#include <string>
#include <vector>

#include "implementations.hpp"
#include "runners.hpp"

namespace halvo_bench {
namespace {

// Batch sizes that keep inputs and outputs within 24 KiB, half the L1 data cache.
constexpr std::size_t APPLY_BATCH = 128;    // 128 + 32 + 32 bytes each
constexpr std::size_t MUL_BATCH = 64;       // 3 · 128 bytes each
constexpr std::size_t DET_BATCH = 128;      // 128 + 8 bytes each
constexpr std::size_t INVERSE_BATCH = 64;   // 2 · 128 bytes each
constexpr std::size_t VECTOR_BATCH = 256;   // normalize 2 · 32 bytes, fsDistance 2 · 32 + 8

// One implementation's inputs in its own types, converted once before anything is timed, and
// one batch of outputs, written by every run and read by none.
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
    }

    std::vector<Matrix> matrices, others, transforms;
    std::vector<Vector> vectors, second_vectors;
    Matrix rotation;
    Vector start;

    std::vector<Matrix> matrix_out = std::vector<Matrix>(VECTOR_BATCH);
    std::vector<Vector> vector_out = std::vector<Vector>(VECTOR_BATCH);
    std::vector<double> scalar_out = std::vector<double>(VECTOR_BATCH);
};

template <class F>
void add(const std::string& kernel, const char* mode, const char* impl, F body) {
    const std::string name = kernel + "/" + mode + "/" + impl;
    benchmark::RegisterBenchmark(name.c_str(), body)->Unit(benchmark::kNanosecond);
}

enum class Kernels { ProductsOnly, All };

template <class Impl>
void registerImplementation(const Pool& pool, Kernels kernels) {
    using Matrix = typename Impl::Matrix;
    using Vector = typename Impl::Vector;
    static Data<Impl> d(pool);
    const char* impl = Impl::name;

    add("PGL4.apply", "throughput", impl, [](benchmark::State& s) {
        runBatch(s, APPLY_BATCH, [](std::size_t i) { d.vector_out[i] = Impl::apply(d.matrices[i], d.vectors[i]); });
    });
    add("PGL4.apply", "latency", impl, [](benchmark::State& s) {
        runChain(s, d.start, [](const Vector& v) { return Impl::apply(d.rotation, v); });
    });
    add("PGL4.mul", "throughput", impl, [](benchmark::State& s) {
        runBatch(s, MUL_BATCH, [](std::size_t i) { d.matrix_out[i] = Impl::mul(d.matrices[i], d.others[i]); });
    });
    add("PGL4.mul", "latency", impl, [](benchmark::State& s) {
        runChain(s, d.matrices[0], [](const Matrix& m) { return Impl::mul(d.rotation, m); });
    });
    if (kernels == Kernels::ProductsOnly) return;

    add("PGL4.det", "throughput", impl, [](benchmark::State& s) {
        runBatch(s, DET_BATCH, [](std::size_t i) { d.scalar_out[i] = Impl::det(d.matrices[i]); });
    });
    add("PGL4.det", "latency", impl, [](benchmark::State& s) {
        runChain(s, d.matrices[0], [](Matrix m) {
            feedBack<Impl>(m, Impl::det(m));
            return m;
        });
    });
    add("PGL4.inverse", "throughput", impl, [](benchmark::State& s) {
        runBatch(s, INVERSE_BATCH, [](std::size_t i) { d.matrix_out[i] = Impl::inverse(d.transforms[i]); });
    });
    // The inverse of a rotation is a rotation: the chain stays bounded.
    add("PGL4.inverse", "latency", impl, [](benchmark::State& s) {
        runChain(s, d.rotation, [](const Matrix& m) { return Impl::inverse(m); });
    });
    add("HomVec4.normalize", "throughput", impl, [](benchmark::State& s) {
        runBatch(s, VECTOR_BATCH, [](std::size_t i) { d.vector_out[i] = Impl::normalize(d.vectors[i]); });
    });
    add("HomVec4.normalize", "latency", impl, [](benchmark::State& s) {
        runChain(s, d.start, [](const Vector& v) { return Impl::normalize(v); });
    });
    add("fsDistance", "throughput", impl, [](benchmark::State& s) {
        runBatch(s, VECTOR_BATCH,
                 [](std::size_t i) { d.scalar_out[i] = Impl::distance(d.vectors[i], d.second_vectors[i]); });
    });
    add("fsDistance", "latency", impl, [](benchmark::State& s) {
        runChain(s, d.start, [](Vector v) {
            feedBack<Impl>(v, Impl::distance(v, d.second_vectors[0]));
            return v;
        });
    });
}

}  // namespace

void registerKernelBenchmarks(const Pool& pool) {
    registerImplementation<Ours>(pool, Kernels::All);
    registerImplementation<OursInlined>(pool, Kernels::ProductsOnly);
    registerImplementation<EigenPeer>(pool, Kernels::All);
    registerImplementation<GlmPeer>(pool, Kernels::All);
}

}  // namespace halvo_bench
