#pragma once
// Kernels of the IIR filters: transposed direct form II of any order, and the second-order section
// that cascades run one after the other over a block.

#include "kernel.h"

#include <cstddef>

namespace Quarn::Math::Kernel {

// y = b/a applied to n samples, a[0] = 1 (normalised), order states in z. src may equal dst.
inline void IirDirectForm(const double* b, const double* a, double* z, std::size_t order,
                          const double* src, double* dst, std::size_t n) noexcept {
  if (order == 0) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = b[0] * src[i];
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const double x = src[i];
    const double y = b[0] * x + z[0];
    for (std::size_t k = 0; k + 1 < order; ++k) z[k] = b[k + 1] * x - a[k + 1] * y + z[k + 1];
    z[order - 1] = b[order] * x - a[order] * y;
    dst[i] = y;
  }
}

// One normalised second-order section (b0 b1 b2, a1 a2) over n samples; src may equal dst.
inline void IirSection(const double* b, const double* a, double* z, const double* src, double* dst,
                       std::size_t n) noexcept {
  const double b0 = b[0], b1 = b[1], b2 = b[2], a1 = a[1], a2 = a[2];
  double z0 = z[0], z1 = z[1];
  for (std::size_t i = 0; i < n; ++i) {
    const double x = src[i];
    const double y = b0 * x + z0;
    z0 = b1 * x - a1 * y + z1;
    z1 = b2 * x - a2 * y;
    dst[i] = y;
  }
  z[0] = z0;
  z[1] = z1;
}

}  // namespace Quarn::Math::Kernel

namespace Quarn::Math::Kernel {

// Several filters of second-order sections run side by side over one input, for the bands of an
// analyser: lane l belongs to filter l. A single section's recursion waits for its previous output
// at every sample; the lanes' recursions are independent, so a register of lanes at a time and
// several registers per sample keep the processor busy. Each lane computes exactly what
// IirSection computes for its filter alone (the same operations in the same order), so the
// results are the same bit for bit.
//
// Layout, with L lanes (L = 2 G): coefficients per section s, kind c (b0 b1 b2 a1 a2, normalised
// by a0) and lane l at coeffs[(5 s + c) L + l]; states z0, z1 at state[(2 s + k) L + l]; output i
// of lane l at dst[i L + l].
namespace IirLanes {

typedef double Pair __attribute__((vector_size(16)));

inline Pair Load(const double* p) noexcept {
  Pair v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(double* p, Pair v) noexcept {
  __builtin_memcpy(p, &v, sizeof v);
}

// Samples per pass of one section over the lanes: the block stays in the first-level cache while
// every section runs over it.
inline constexpr std::size_t kChunk = 128;

// Section s over samples [begin, end): from src (the input, the same for every lane) for the first
// section, in place in dst for the others.
template <std::size_t G, bool First>
[[gnu::always_inline]] inline void RunSection(const double* coeffs, double* state, std::size_t s,
                                              const double* src, double* dst, std::size_t begin,
                                              std::size_t end) noexcept {
  constexpr std::size_t L = 2 * G;
  const double* c = coeffs + 5 * s * L;
  double* z = state + 2 * s * L;
  Pair b0[G], b1[G], b2[G], a1[G], a2[G], z0[G], z1[G];
#pragma GCC unroll 8
  for (std::size_t g = 0; g < G; ++g) {
    b0[g] = Load(c + 0 * L + 2 * g);
    b1[g] = Load(c + 1 * L + 2 * g);
    b2[g] = Load(c + 2 * L + 2 * g);
    a1[g] = Load(c + 3 * L + 2 * g);
    a2[g] = Load(c + 4 * L + 2 * g);
    z0[g] = Load(z + 2 * g);
    z1[g] = Load(z + L + 2 * g);
  }
  for (std::size_t i = begin; i < end; ++i) {
    double* row = dst + i * L;
    const Pair input = {src[i], src[i]};
#pragma GCC unroll 8
    for (std::size_t g = 0; g < G; ++g) {
      const Pair x = First ? input : Load(row + 2 * g);
      const Pair y = b0[g] * x + z0[g];
      z0[g] = b1[g] * x - a1[g] * y + z1[g];
      z1[g] = b2[g] * x - a2[g] * y;
      Store(row + 2 * g, y);
    }
  }
#pragma GCC unroll 8
  for (std::size_t g = 0; g < G; ++g) {
    Store(z + 2 * g, z0[g]);
    Store(z + L + 2 * g, z1[g]);
  }
}

template <std::size_t G>
void Run(const double* coeffs, double* state, std::size_t sections, const double* src, double* dst,
         std::size_t n) noexcept {
  for (std::size_t begin = 0; begin < n; begin += kChunk) {
    const std::size_t end = n - begin < kChunk ? n : begin + kChunk;
    for (std::size_t s = 0; s < sections; ++s) {
      if (s == 0)
        RunSection<G, true>(coeffs, state, s, src, dst, begin, end);
      else
        RunSection<G, false>(coeffs, state, s, src, dst, begin, end);
    }
  }
}

}  // namespace IirLanes

// The most lanes one pass takes: more filters go in several passes.
inline constexpr std::size_t kIirMaxLanes = 12;

// lanes: even, 2 ... kIirMaxLanes; sections >= 1. src and dst must not overlap.
inline void IirSectionLanes(const double* coeffs, double* state, std::size_t lanes,
                            std::size_t sections, const double* src, double* dst,
                            std::size_t n) noexcept {
  switch (lanes / 2) {
    case 1:
      return IirLanes::Run<1>(coeffs, state, sections, src, dst, n);
    case 2:
      return IirLanes::Run<2>(coeffs, state, sections, src, dst, n);
    case 3:
      return IirLanes::Run<3>(coeffs, state, sections, src, dst, n);
    case 4:
      return IirLanes::Run<4>(coeffs, state, sections, src, dst, n);
    case 5:
      return IirLanes::Run<5>(coeffs, state, sections, src, dst, n);
    case 6:
      return IirLanes::Run<6>(coeffs, state, sections, src, dst, n);
    default:
      return;
  }
}

}  // namespace Quarn::Math::Kernel
