#pragma once
// Lanes: the building block of the vectorised reductions (see kernel.h for the kernel rules).
//
// The compiler may not reorder floating-point additions (no -ffast-math), so a plain
// `sum += x[i]` runs one addition after the other. The reductions here keep instead a fixed number
// of independent partial results, lane k taking the elements k, k + L, k + 2L, ..., and combine the
// lanes at the end in a fixed pairwise order. The lanes fill whole vector registers, so the loop
// vectorises, and the result depends only on the data, never on the processor.

#include <quarn/math/half.h>

#include <cstddef>
#include <cstring>
#include <limits>

namespace Quarn::Math::Kernel {

namespace Lanes {

// 128 bytes of partial results: eight SSE registers (four AVX ones), enough independent chains to
// hide the latency of an addition.
template <class T>
inline constexpr std::size_t kCount = 128 / sizeof(T);

// acc[k] = step(acc[k], j) for every j < len, with k = j mod L. `step(A&, std::size_t)` updates one
// lane from the element j; it must not depend on anything but acc[k] and element j.
template <std::size_t L, class A, class Step>
[[gnu::always_inline]] inline void Fold(A (&acc)[L], std::size_t len, Step&& step) noexcept {
  std::size_t i = 0;
  for (; i + L <= len; i += L)
    for (std::size_t k = 0; k < L; ++k) step(acc[k], i + k);
  for (std::size_t k = 0; i + k < len; ++k) step(acc[k], i + k);
}

// The same with two sets of lanes updated together: step(a[k], b[k], j).
template <std::size_t L, class A, class B, class Step>
[[gnu::always_inline]] inline void Fold(A (&a)[L], B (&b)[L], std::size_t len,
                                        Step&& step) noexcept {
  std::size_t i = 0;
  for (; i + L <= len; i += L)
    for (std::size_t k = 0; k < L; ++k) step(a[k], b[k], i + k);
  for (std::size_t k = 0; i + k < len; ++k) step(a[k], b[k], i + k);
}

// Lane-wise extremes, a = the larger (IsMax) or smaller of a and x: the compiler does not turn
// `x > a ? x : a` over lanes into vector instructions by itself (under IEEE rules it is no
// associative reduction it may rewrite), so these folds spell the vectors out with the compiler's
// generic vector types: 16 bytes, one SSE register, whatever the target. Same lanes as Fold:
// lane k takes the elements k, k + L, ... (the vector v holds lanes v W .. v W + W - 1).
template <class T>
struct Vector {
  typedef T type __attribute__((vector_size(16)));
};

template <bool IsMax, class T>
[[gnu::always_inline]] inline void FoldExtreme(T (&acc)[kCount<T>], const T* src,
                                               std::size_t len) noexcept {
  using V = typename Vector<T>::type;
  constexpr std::size_t W = sizeof(V) / sizeof(T);
  constexpr std::size_t N = kCount<T> / W;
  V vec[N];
  std::memcpy(vec, acc, sizeof vec);
  std::size_t i = 0;
  for (; i + kCount<T> <= len; i += kCount<T>) {
    for (std::size_t v = 0; v < N; ++v) {
      V x;
      std::memcpy(&x, src + i + v * W, sizeof x);
      if constexpr (IsMax)
        vec[v] = x > vec[v] ? x : vec[v];
      else
        vec[v] = x < vec[v] ? x : vec[v];
    }
  }
  std::memcpy(acc, vec, sizeof vec);
  for (std::size_t k = 0; i + k < len; ++k) {
    const T x = src[i + k];
    if constexpr (IsMax)
      acc[k] = x > acc[k] ? x : acc[k];
    else
      acc[k] = x < acc[k] ? x : acc[k];
  }
}

// Both extremes in one pass, lo and hi lanes of half the usual count each: both sets of vectors
// stay in the registers.
template <class T>
inline constexpr std::size_t kPairCount = kCount<T> / 2;

template <class T>
[[gnu::always_inline]] inline void FoldMinMax(T (&lo)[kPairCount<T>], T (&hi)[kPairCount<T>],
                                              const T* src, std::size_t len) noexcept {
  using V = typename Vector<T>::type;
  constexpr std::size_t W = sizeof(V) / sizeof(T);
  constexpr std::size_t N = kPairCount<T> / W;
  V vlo[N];
  V vhi[N];
  std::memcpy(vlo, lo, sizeof vlo);
  std::memcpy(vhi, hi, sizeof vhi);
  std::size_t i = 0;
  for (; i + kPairCount<T> <= len; i += kPairCount<T>) {
    for (std::size_t v = 0; v < N; ++v) {
      V x;
      std::memcpy(&x, src + i + v * W, sizeof x);
      vlo[v] = x < vlo[v] ? x : vlo[v];
      vhi[v] = x > vhi[v] ? x : vhi[v];
    }
  }
  std::memcpy(lo, vlo, sizeof vlo);
  std::memcpy(hi, vhi, sizeof vhi);
  for (std::size_t k = 0; i + k < len; ++k) {
    const T x = src[i + k];
    lo[k] = x < lo[k] ? x : lo[k];
    hi[k] = x > hi[k] ? x : hi[k];
  }
}

// One level of Combine: lane k with lane k + W, then the next level. W is a constant so that every
// level unrolls and the lanes stay in registers; a loop over the levels sent them through memory
// with overlapping loads and stores, which cost more than the additions of a short array.
template <std::size_t W, std::size_t L, class A, class Op>
[[gnu::always_inline]] inline void CombineLevel(A (&acc)[L], std::size_t stride,
                                                Op& combine) noexcept {
  if constexpr (W >= 1) {
    if (W < stride) return;
    for (std::size_t k = 0; k < W; ++k) acc[k] = combine(acc[k], acc[k + W]);
    CombineLevel<W / 2>(acc, stride, combine);
  }
}

// Combines the lanes pairwise (lane k with lane k + w, for w = L/2, L/4, ..., stride) into the
// first `stride` lanes. stride 1 gives one result in acc[0]; stride 2 keeps even and odd
// positions apart (the real and imaginary parts of complex data seen as reals).
template <std::size_t L, class A, class Op>
[[gnu::always_inline]] inline void Combine(A (&acc)[L], std::size_t stride, Op&& combine) noexcept {
  static_assert((L & (L - 1)) == 0, "a power of two");
  CombineLevel<L / 2>(acc, stride, combine);
}

template <std::size_t L, class A>
[[gnu::always_inline]] inline void CombineSum(A (&acc)[L], std::size_t stride = 1) noexcept {
  Combine(acc, stride, [](A a, A b) { return a + b; });
}

// The value of an element as the extremes compare it: half-precision data widened to float.
template <class T>
struct Widened {
  using type = T;
  static constexpr T Apply(T v) noexcept { return v; }
};
template <>
struct Widened<half_float::half> {
  using type = float;
  static constexpr float Apply(half_float::half v) noexcept { return static_cast<float>(v); }
};

template <class T>
constexpr T Lowest() noexcept {
  if constexpr (std::numeric_limits<T>::has_infinity)
    return -std::numeric_limits<T>::infinity();
  else
    return std::numeric_limits<T>::lowest();
}
template <class T>
constexpr T Highest() noexcept {
  if constexpr (std::numeric_limits<T>::has_infinity)
    return std::numeric_limits<T>::infinity();
  else
    return std::numeric_limits<T>::max();
}

// Whether a beats b: strictly larger (IsMax) or strictly smaller. A NaN never beats anything, so
// lanes that start at the identity never take a NaN.
template <bool IsMax, class R>
constexpr bool Beats(R a, R b) noexcept {
  if constexpr (IsMax)
    return a > b;
  else
    return a < b;
}

// The identity of an extreme: the value every element but a NaN beats or equals.
template <bool IsMax, class R>
constexpr R Identity() noexcept {
  return IsMax ? Lowest<R>() : Highest<R>();
}

// Elements per block of the index searches: the block holding the extreme is searched again for
// its first occurrence, so it should still be in the first-level cache.
inline constexpr std::size_t kIndexBlock = 1024;

}  // namespace Lanes

}  // namespace Quarn::Math::Kernel
