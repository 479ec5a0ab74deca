#pragma once
// Kernels of the element-wise arithmetic: two arrays, an array and a constant, half precision.
//
// Aliasing: every two-source kernel accepts a destination that is the same array as either source
// (or both sources the same array); the loops below are chosen by pointer identity so that each
// one runs over restrict pointers and vectorises. Partly overlapping arrays are not supported.
//
// Rounding: IEEE operations of the element type, round to nearest. Complex products use the plain
// formula (ac - bd, ad + bc), so an infinite or NaN part spreads into both parts of the result.
// Complex quotients use (ac + bd, bc - ad) / (c^2 + d^2) and redo, with the standard complex
// division, the few elements where that formula overflows or underflows (see ComplexQuotient).
// Half precision: operands widened exactly, computed in float, narrowed toward zero (half.h).

#include "kernel.h"

#include <bit>
#include <cmath>

namespace Quarn::Math::Kernel {

namespace Loop {

// ---- two sources -----------------------------------------------------------------------------

template <class T, class U, class D, class F>
inline void Apart(const T* NUMERIX_RESTRICT a, const U* NUMERIX_RESTRICT b, D* NUMERIX_RESTRICT d,
                  std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) d[i] = f(a[i], b[i]);
}

template <class T, class U, class F>
inline void IntoFirst(T* NUMERIX_RESTRICT d, const U* NUMERIX_RESTRICT b, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) d[i] = f(d[i], b[i]);
}

template <class T, class U, class F>
inline void IntoSecond(const T* NUMERIX_RESTRICT a, U* NUMERIX_RESTRICT d, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) d[i] = f(a[i], d[i]);
}

template <class T, class F>
inline void SameSources(const T* NUMERIX_RESTRICT a, T* NUMERIX_RESTRICT d, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) d[i] = f(a[i], a[i]);
}

template <class T, class F>
inline void AllSame(T* NUMERIX_RESTRICT d, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) d[i] = f(d[i], d[i]);
}

// d[i] = f(a[i], b[i]) for any aliasing of d with a or b (same element types).
template <class T, class F>
inline void Binary(const T* a, const T* b, T* d, std::size_t n, F f) {
  if (a == d && b == d)
    AllSame(d, n, f);
  else if (a == d)
    IntoFirst(d, b, n, f);
  else if (b == d)
    IntoSecond(a, d, n, f);
  else if (a == b)
    SameSources(a, d, n, f);
  else
    Apart(a, b, d, n, f);
}

// d[i] = f(a[i]) (d may be a).
template <class T, class D, class F>
inline void UnaryApart(const T* NUMERIX_RESTRICT a, D* NUMERIX_RESTRICT d, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) d[i] = f(a[i]);
}

template <class T, class F>
inline void UnaryInPlace(T* NUMERIX_RESTRICT d, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) d[i] = f(d[i]);
}

template <class T, class F>
inline void Unary(const T* a, T* d, std::size_t n, F f) {
  if (a == d)
    UnaryInPlace(d, n, f);
  else
    UnaryApart(a, d, n, f);
}

// ---- complex values as pairs of reals (the compiler vectorises these, not std::complex) --------

// d[i] = f(a[i], b[i]) over pairs; f(ar, ai, br, bi, &re, &im).
template <class T, class F>
inline void PairsApart(const T* NUMERIX_RESTRICT a, const T* NUMERIX_RESTRICT b,
                       T* NUMERIX_RESTRICT d, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i)
    f(a[2 * i], a[2 * i + 1], b[2 * i], b[2 * i + 1], d[2 * i], d[2 * i + 1]);
}

template <class T, class F>
inline void PairsIntoFirst(T* NUMERIX_RESTRICT d, const T* NUMERIX_RESTRICT b, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) {
    const T ar = d[2 * i];
    const T ai = d[2 * i + 1];
    f(ar, ai, b[2 * i], b[2 * i + 1], d[2 * i], d[2 * i + 1]);
  }
}

template <class T, class F>
inline void PairsIntoSecond(const T* NUMERIX_RESTRICT a, T* NUMERIX_RESTRICT d, std::size_t n,
                            F f) {
  for (std::size_t i = 0; i < n; ++i) {
    const T br = d[2 * i];
    const T bi = d[2 * i + 1];
    f(a[2 * i], a[2 * i + 1], br, bi, d[2 * i], d[2 * i + 1]);
  }
}

template <class T, class F>
inline void PairsSameSources(const T* NUMERIX_RESTRICT a, T* NUMERIX_RESTRICT d, std::size_t n,
                             F f) {
  for (std::size_t i = 0; i < n; ++i)
    f(a[2 * i], a[2 * i + 1], a[2 * i], a[2 * i + 1], d[2 * i], d[2 * i + 1]);
}

template <class T, class F>
inline void PairsAllSame(T* NUMERIX_RESTRICT d, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) {
    const T r = d[2 * i];
    const T m = d[2 * i + 1];
    f(r, m, r, m, d[2 * i], d[2 * i + 1]);
  }
}

template <class T, class F>
inline void Pairs(const T* a, const T* b, T* d, std::size_t n, F f) {
  if (a == d && b == d)
    PairsAllSame(d, n, f);
  else if (a == d)
    PairsIntoFirst(d, b, n, f);
  else if (b == d)
    PairsIntoSecond(a, d, n, f);
  else if (a == b)
    PairsSameSources(a, d, n, f);
  else
    PairsApart(a, b, d, n, f);
}

// d[i] = f(a[i]) over pairs; f(ar, ai, &re, &im).
template <class T, class F>
inline void PairsUnaryApart(const T* NUMERIX_RESTRICT a, T* NUMERIX_RESTRICT d, std::size_t n,
                            F f) {
  for (std::size_t i = 0; i < n; ++i) f(a[2 * i], a[2 * i + 1], d[2 * i], d[2 * i + 1]);
}

template <class T, class F>
inline void PairsUnaryInPlace(T* NUMERIX_RESTRICT d, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) {
    const T r = d[2 * i];
    const T m = d[2 * i + 1];
    f(r, m, d[2 * i], d[2 * i + 1]);
  }
}

template <class T, class F>
inline void PairsUnary(const T* a, T* d, std::size_t n, F f) {
  if (a == d)
    PairsUnaryInPlace(d, n, f);
  else
    PairsUnaryApart(a, d, n, f);
}

// Pairs a[i] with reals r[i]: f(ar, ai, x, &re, &im); d may be a; r never aliases d.
template <class T, class R, class F>
inline void PairsWithRealsApart(const T* NUMERIX_RESTRICT a, const R* NUMERIX_RESTRICT r,
                                T* NUMERIX_RESTRICT d, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) f(a[2 * i], a[2 * i + 1], r[i], d[2 * i], d[2 * i + 1]);
}

template <class T, class R, class F>
inline void PairsWithRealsInPlace(T* NUMERIX_RESTRICT d, const R* NUMERIX_RESTRICT r, std::size_t n,
                                  F f) {
  for (std::size_t i = 0; i < n; ++i) {
    const T ar = d[2 * i];
    const T ai = d[2 * i + 1];
    f(ar, ai, r[i], d[2 * i], d[2 * i + 1]);
  }
}

template <class T, class F>
inline void PairsWithReals(const T* a, const T* r, T* d, std::size_t n, F f) {
  if (a == d)
    PairsWithRealsInPlace(d, r, n, f);
  else
    PairsWithRealsApart(a, r, d, n, f);
}

}  // namespace Loop

// ---- scans
// ----------------------------------------------------------------------------------------

// Whether any element is zero (+0 or -0). The flag goes through T and its bit pattern: a plain
// comparison reduced into an int keeps g++ from vectorising the loop.
template <class T>
bool AnyZero(const T* NUMERIX_RESTRICT p, std::size_t n) noexcept {
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  Bits any = 0;
  for (std::size_t i = 0; i < n; ++i) any |= std::bit_cast<Bits>(p[i] == T(0) ? T(1) : T(0));
  return any != 0;
}

// ---- saturated integer sums
// -----------------------------------------------------------------------

// The exact a + b (a - b) saturated to the int range; branch-free so that the loop vectorises.
constexpr int AddSaturated(int a, int b) noexcept {
  const int r = static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
  const int overflow = ((a ^ r) & (b ^ r)) >> 31;  // all ones when the sign flipped against both
  const int limit = (a >> 31) ^ std::numeric_limits<int>::max();
  return (r & ~overflow) | (limit & overflow);
}

constexpr int SubSaturated(int a, int b) noexcept {
  const int r = static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
  const int overflow = ((a ^ b) & (a ^ r)) >> 31;
  const int limit = (a >> 31) ^ std::numeric_limits<int>::max();
  return (r & ~overflow) | (limit & overflow);
}

// ---- the four operations between two arrays
// --------------------------------------------------------

// dst = src1 + src2 (int: exact, saturated).
template <class T>
int Add(const T* src1, const T* src2, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  if constexpr (std::is_same_v<T, int>)
    Loop::Binary(src1, src2, dst, len, [](int a, int b) { return AddSaturated(a, b); });
  else
    Loop::Binary(src1, src2, dst, len, [](T a, T b) { return a + b; });
  return kStsNoErr;
}

template <class T>
int Add(const std::complex<T>* src1, const std::complex<T>* src2, std::complex<T>* dst,
        std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  return Add(Reals(src1), Reals(src2), Reals(dst), 2 * len);
}

// dst = src1 - src2 (int: exact, saturated).
template <class T>
int Sub(const T* src1, const T* src2, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  if constexpr (std::is_same_v<T, int>)
    Loop::Binary(src1, src2, dst, len, [](int a, int b) { return SubSaturated(a, b); });
  else
    Loop::Binary(src1, src2, dst, len, [](T a, T b) { return a - b; });
  return kStsNoErr;
}

template <class T>
int Sub(const std::complex<T>* src1, const std::complex<T>* src2, std::complex<T>* dst,
        std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  return Sub(Reals(src1), Reals(src2), Reals(dst), 2 * len);
}

// dst = src1 * src2.
template <class T>
int Mul(const T* src1, const T* src2, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  Loop::Binary(src1, src2, dst, len, [](T a, T b) { return a * b; });
  return kStsNoErr;
}

template <class T>
inline void ComplexProduct(T ar, T ai, T br, T bi, T& re, T& im) noexcept {
  re = ar * br - ai * bi;
  im = ar * bi + ai * br;
}

template <class T>
int Mul(const std::complex<T>* src1, const std::complex<T>* src2, std::complex<T>* dst,
        std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  Loop::Pairs(Reals(src1), Reals(src2), Reals(dst), len,
              [](T ar, T ai, T br, T bi, T& re, T& im) { ComplexProduct(ar, ai, br, bi, re, im); });
  return kStsNoErr;
}

// Real by complex, out of place: the full product of (src1[i], 0) and src2[i], so that an infinite
// or NaN part of src2[i] spreads into both parts (0 x infinity). dst == src2: both parts of dst[i]
// are scaled by src1[i] (no spreading).
template <class T>
int Mul(const T* src1, const std::complex<T>* src2, std::complex<T>* dst,
        std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  if (src2 == dst) {
    Loop::PairsWithRealsInPlace(Reals(dst), src1, len, [](T ar, T ai, T x, T& re, T& im) {
      re = ar * x;
      im = ai * x;
    });
    return kStsNoErr;
  }
  Loop::PairsWithRealsApart(Reals(src2), src1, Reals(dst), len, [](T br, T bi, T x, T& re, T& im) {
    ComplexProduct(x, T(0), br, bi, re, im);
  });
  return kStsNoErr;
}

// Complex by real: both parts of src1[i] scaled by src2[i] (dst may be src1).
template <class T>
int Mul(const std::complex<T>* src1, const T* src2, std::complex<T>* dst,
        std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  Loop::PairsWithReals(Reals(src1), src2, Reals(dst), len, [](T ar, T ai, T x, T& re, T& im) {
    re = ar * x;
    im = ai * x;
  });
  return kStsNoErr;
}

// Half by float: dst = half(float(src1) * src2) (dst may be src1).
inline int Mul(const half_float::half* src1, const float* src2, half_float::half* dst,
               std::size_t len) noexcept {
  using half_float::half;
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  const auto f = [](half a, float b) { return half(static_cast<float>(a) * b); };
  if (src1 == dst)
    Loop::IntoFirst(dst, src2, len, f);
  else
    Loop::Apart(src1, src2, dst, len, f);
  return kStsNoErr;
}

// Complex half by float: both parts multiplied by src2[i] (dst may be src1).
inline int Mul(const std::complex<half_float::half>* src1, const float* src2,
               std::complex<half_float::half>* dst, std::size_t len) noexcept {
  using half_float::half;
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  const auto* a = reinterpret_cast<const half*>(src1);
  auto* d = reinterpret_cast<half*>(dst);
  const auto f = [](half ar, half ai, float x, half& re, half& im) {
    re = half(static_cast<float>(ar) * x);
    im = half(static_cast<float>(ai) * x);
  };
  if (a == d)
    Loop::PairsWithRealsInPlace(d, src2, len, f);
  else
    Loop::PairsWithRealsApart(a, src2, d, len, f);
  return kStsNoErr;
}

// Complex half by complex float: (a + bi)(c + di) computed in float, each part narrowed.
inline int Mul(const std::complex<half_float::half>* src1, const std::complex<float>* src2,
               std::complex<half_float::half>* dst, std::size_t len) noexcept {
  using half_float::half;
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  const auto* a = reinterpret_cast<const half*>(src1);
  auto* d = reinterpret_cast<half*>(dst);
  const float* b = Reals(src2);
  const auto body = [](half ar, half ai, float br, float bi, half& re, half& im) {
    const float x = static_cast<float>(ar);
    const float y = static_cast<float>(ai);
    re = half(x * br - y * bi);
    im = half(x * bi + y * br);
  };
  if (a == d) {
    half* NUMERIX_RESTRICT dd = d;
    const float* NUMERIX_RESTRICT bb = b;
    for (std::size_t i = 0; i < len; ++i) {
      const half ar = dd[2 * i];
      const half ai = dd[2 * i + 1];
      body(ar, ai, bb[2 * i], bb[2 * i + 1], dd[2 * i], dd[2 * i + 1]);
    }
  } else {
    const half* NUMERIX_RESTRICT aa = a;
    half* NUMERIX_RESTRICT dd = d;
    const float* NUMERIX_RESTRICT bb = b;
    for (std::size_t i = 0; i < len; ++i)
      body(aa[2 * i], aa[2 * i + 1], bb[2 * i], bb[2 * i + 1], dd[2 * i], dd[2 * i + 1]);
  }
  return kStsNoErr;
}

// dst = src1 / src2. A zero divisor gives the IEEE result and the warning kStsDivByZero.
template <class T>
int Div(const T* src1, const T* src2, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  // A pass over the divisors first (dst may be src2): it keeps the division loop free of a
  // reduction.
  const bool zero = AnyZero(src2, len);
  Loop::Binary(src1, src2, dst, len, [](T a, T b) { return a / b; });
  return zero ? kStsDivByZero : kStsNoErr;
}

// The quotient (ar + ai i) / (br + bi i) by (ar br + ai bi, ai br - ar bi) / (br^2 + bi^2).
// The formula is accurate wherever br^2 + bi^2, the numerator and the result stay well inside the
// normal range (no product overflows, an underflowing product is negligible); Safe tells those
// elements apart, branch-free. The others (a zero, tiny or huge operand, infinity, NaN) are redone
// with the standard complex division, which scales and follows the IEEE rules for infinities.
template <class T>
struct ComplexQuotient {
  static constexpr T kLow = std::is_same_v<T, float> ? T(0x1p-40f) : T(0x1p-400);
  static constexpr T kHigh = std::is_same_v<T, float> ? T(0x1p40f) : T(0x1p400);

  static void Apply(T ar, T ai, T br, T bi, T& re, T& im) noexcept {
    const T inv = T(1) / (br * br + bi * bi);
    re = (ar * br + ai * bi) * inv;
    im = (ai * br - ar * bi) * inv;
  }
  static bool Safe(T ar, T ai, T br, T bi, T re, T im) noexcept {
    const T den = br * br + bi * bi;
    const T top = std::fabs(ar) + std::fabs(ai);
    const T res = std::fabs(re) + std::fabs(im);
    return (den >= kLow) & (den <= kHigh) & (top <= kHigh) & (res <= kHigh) &
           (((top >= kLow) & (res >= kLow)) | ((top == T(0)) & (res == T(0))));
  }
  static void Exact(T ar, T ai, T br, T bi, T& re, T& im) noexcept {
    const std::complex<T> q = std::complex<T>(ar, ai) / std::complex<T>(br, bi);
    re = q.real();
    im = q.imag();
  }
};

// How ComplexDivide reads an operand: kPairs an array of complex values, kReals an array of reals
// (imaginary parts 0), kConstant one complex value for every element.
enum class Operand { kPairs, kReals, kConstant };

template <Operand K, class T>
inline void ReadOperand(const T* p, std::size_t i, T& re, T& im) noexcept {
  if constexpr (K == Operand::kPairs) {
    re = p[2 * i];
    im = p[2 * i + 1];
  } else if constexpr (K == Operand::kReals) {
    re = p[i];
    im = T(0);
  } else {
    re = p[0];
    im = p[1];
  }
}

template <Operand K>
constexpr std::size_t OperandOffset(std::size_t start) noexcept {
  return K == Operand::kPairs ? 2 * start : K == Operand::kReals ? start : 0;
}

// d[i] = a[i] / b[i] as complex values (d as pairs). d may be the same array as an operand of kind
// kPairs; the work runs in blocks, and a block whose source d overwrites is first copied aside so
// that its unsafe elements can be redone. No allocation. A zero divisor gives kStsDivByZero.
// The safety of each element goes into a block of flags (0 or 1 as T) rather than into a running
// reduction: a comparison reduced in the same loop as interleaved loads keeps g++ from
// vectorising it.
template <Operand KA, Operand KB, class T>
int ComplexDivide(const T* a, const T* b, T* d, std::size_t n) noexcept {
  using Q = ComplexQuotient<T>;
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  constexpr std::size_t kBlock = 256;
  T saved[2 * kBlock];
  T unsafe[kBlock];
  int zero = 0;
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t m = n - start < kBlock ? n - start : kBlock;
    const T* ab = a + OperandOffset<KA>(start);
    const T* bb = b + OperandOffset<KB>(start);
    T* db = d + 2 * start;
    const bool aOverwritten = KA == Operand::kPairs && ab == db;
    const bool bOverwritten = KB == Operand::kPairs && bb == db;
    if (aOverwritten || bOverwritten) std::memcpy(saved, db, 2 * m * sizeof(T));
    const T* A = aOverwritten ? saved : ab;
    const T* B = bOverwritten ? saved : bb;
    {
      const T* NUMERIX_RESTRICT x = A;
      const T* NUMERIX_RESTRICT y = B;
      T* NUMERIX_RESTRICT z = db;
      T* NUMERIX_RESTRICT u = unsafe;
      for (std::size_t i = 0; i < m; ++i) {
        T ar, ai, br, bi, re, im;
        ReadOperand<KA>(x, i, ar, ai);
        ReadOperand<KB>(y, i, br, bi);
        Q::Apply(ar, ai, br, bi, re, im);
        z[2 * i] = re;
        z[2 * i + 1] = im;
        u[i] = Q::Safe(ar, ai, br, bi, re, im) ? T(0) : T(1);
      }
    }
    Bits any = 0;
    for (std::size_t i = 0; i < m; ++i) any |= std::bit_cast<Bits>(unsafe[i]);
    if (any == 0) continue;
    for (std::size_t i = 0; i < m; ++i) {
      if (unsafe[i] == T(0)) continue;
      T ar, ai, br, bi;
      ReadOperand<KA>(A, i, ar, ai);
      ReadOperand<KB>(B, i, br, bi);
      zero |= br == T(0) && bi == T(0);
      Q::Exact(ar, ai, br, bi, db[2 * i], db[2 * i + 1]);
    }
  }
  return zero ? kStsDivByZero : kStsNoErr;
}

template <class T>
int Div(const std::complex<T>* src1, const std::complex<T>* src2, std::complex<T>* dst,
        std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  return ComplexDivide<Operand::kPairs, Operand::kPairs>(Reals(src1), Reals(src2), Reals(dst), len);
}

// Real by complex: (src1[i] + 0i) / src2[i] by the complex division.
template <class T>
int Div(const T* src1, const std::complex<T>* src2, std::complex<T>* dst,
        std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  return ComplexDivide<Operand::kReals, Operand::kPairs>(src1, Reals(src2), Reals(dst), len);
}

// Complex by real: src1[i] / (src2[i] + 0i) by the complex division.
template <class T>
int Div(const std::complex<T>* src1, const T* src2, std::complex<T>* dst,
        std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  return ComplexDivide<Operand::kPairs, Operand::kReals>(Reals(src1), src2, Reals(dst), len);
}

// ---- an array and a constant
// ----------------------------------------------------------------------

template <class T>
int AddC(const T* src, T val, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  Loop::Unary(src, dst, len, [val](T a) { return a + val; });
  return kStsNoErr;
}

template <class T>
int AddC(const std::complex<T>* src, std::complex<T> val, std::complex<T>* dst,
         std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const T vr = val.real();
  const T vi = val.imag();
  Loop::PairsUnary(Reals(src), Reals(dst), len, [vr, vi](T ar, T ai, T& re, T& im) {
    re = ar + vr;
    im = ai + vi;
  });
  return kStsNoErr;
}

// dst = src - val.
template <class T>
int SubC(const T* src, T val, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  Loop::Unary(src, dst, len, [val](T a) { return a - val; });
  return kStsNoErr;
}

template <class T>
int SubC(const std::complex<T>* src, std::complex<T> val, std::complex<T>* dst,
         std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const T vr = val.real();
  const T vi = val.imag();
  Loop::PairsUnary(Reals(src), Reals(dst), len, [vr, vi](T ar, T ai, T& re, T& im) {
    re = ar - vr;
    im = ai - vi;
  });
  return kStsNoErr;
}

// dst = val - src.
template <class T>
int SubCRev(const T* src, T val, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  Loop::Unary(src, dst, len, [val](T a) { return val - a; });
  return kStsNoErr;
}

template <class T>
int SubCRev(const std::complex<T>* src, std::complex<T> val, std::complex<T>* dst,
            std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const T vr = val.real();
  const T vi = val.imag();
  Loop::PairsUnary(Reals(src), Reals(dst), len, [vr, vi](T ar, T ai, T& re, T& im) {
    re = vr - ar;
    im = vi - ai;
  });
  return kStsNoErr;
}

// Half data, float constant: dst = half(val - float(src)).
inline int SubCRev(const half_float::half* src, float val, half_float::half* dst,
                   std::size_t len) noexcept {
  using half_float::half;
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  Loop::Unary(src, dst, len, [val](half a) { return half(val - static_cast<float>(a)); });
  return kStsNoErr;
}

template <class T>
int MulC(const T* src, T val, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  Loop::Unary(src, dst, len, [val](T a) { return a * val; });
  return kStsNoErr;
}

template <class T>
int MulC(const std::complex<T>* src, std::complex<T> val, std::complex<T>* dst,
         std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const T vr = val.real();
  const T vi = val.imag();
  Loop::PairsUnary(Reals(src), Reals(dst), len,
                   [vr, vi](T ar, T ai, T& re, T& im) { ComplexProduct(ar, ai, vr, vi, re, im); });
  return kStsNoErr;
}

// Half data, float constant: dst = half(val * float(src)).
inline int MulC(const half_float::half* src, float val, half_float::half* dst,
                std::size_t len) noexcept {
  using half_float::half;
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  Loop::Unary(src, dst, len, [val](half a) { return half(val * static_cast<float>(a)); });
  return kStsNoErr;
}

// Complex half data, float constant: both parts as above.
inline int MulC(const std::complex<half_float::half>* src, float val,
                std::complex<half_float::half>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  return MulC(reinterpret_cast<const half_float::half*>(src), val,
              reinterpret_cast<half_float::half*>(dst), 2 * len);
}

// Complex half data, complex float constant c + di: with a + bi = src[i] widened,
// dst[i] = (half(ca - db), half(cb + da)).
inline int MulC(const std::complex<half_float::half>* src, std::complex<float> val,
                std::complex<half_float::half>* dst, std::size_t len) noexcept {
  using half_float::half;
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const float c = val.real();
  const float d = val.imag();
  Loop::PairsUnary(reinterpret_cast<const half*>(src), reinterpret_cast<half*>(dst), len,
                   [c, d](half ar, half ai, half& re, half& im) {
                     const float a = static_cast<float>(ar);
                     const float b = static_cast<float>(ai);
                     re = half(c * a - d * b);
                     im = half(c * b + d * a);
                   });
  return kStsNoErr;
}

// dst = src / val; a zero constant is refused (kStsDivByZeroErr) before dst is touched.
template <class T>
int DivC(const T* src, T val, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (val == T(0)) return kStsDivByZeroErr;
  Loop::Unary(src, dst, len, [val](T a) { return a / val; });
  return kStsNoErr;
}

template <class T>
int DivC(const std::complex<T>* src, std::complex<T> val, std::complex<T>* dst,
         std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (val == std::complex<T>()) return kStsDivByZeroErr;
  const T v[2] = {val.real(), val.imag()};
  return ComplexDivide<Operand::kPairs, Operand::kConstant>(Reals(src), v, Reals(dst), len);
}

// dst = val / src; zero elements give the division's infinity or NaN and the warning kStsDivByZero.
template <class T>
int DivCRev(const T* src, T val, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const bool zero = AnyZero(src, len);
  Loop::Unary(src, dst, len, [val](T a) { return val / a; });
  return zero ? kStsDivByZero : kStsNoErr;
}

template <class T>
int DivCRev(const std::complex<T>* src, std::complex<T> val, std::complex<T>* dst,
            std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const T v[2] = {val.real(), val.imag()};
  return ComplexDivide<Operand::kConstant, Operand::kPairs>(v, Reals(src), Reals(dst), len);
}

// ---- bitwise AND and OR of doubles with a constant
// ------------------------------------------------

// Every byte of every element takes part: the doubles are combined as 64-bit patterns.
template <bool IsAnd>
int BitwiseC(const double* src, double val, double* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const std::uint64_t mask = std::bit_cast<std::uint64_t>(val);
  Loop::Unary(src, dst, len, [mask](double a) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
    return std::bit_cast<double>(IsAnd ? (bits & mask) : (bits | mask));
  });
  return kStsNoErr;
}

}  // namespace Quarn::Math::Kernel
