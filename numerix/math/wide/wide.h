#pragma once
// Powers in registers wider than SSE2's: 256-bit (AVX2 with FMA) and 512-bit (AVX-512F), with
// SLEEF's 1-ulp functions of those widths. Each width lives in a file of its own built for that
// instruction set; call its functions only where Widest() says the processor has it.
//
// Declarations only: these files are built with other instruction sets than the rest of the
// library, so they share no inline code with it.

#include <cstddef>

namespace Quarn::Math::Kernel::Wide {

enum class Registers {
  Sse2,   // every x86-64 processor
  Avx2,   // AVX2 and FMA
  Avx512  // AVX-512F
};

// The widest registers the processor (and the operating system) offers; checked once.
Registers Widest() noexcept;

// dst[i] = a[i] ^ b[i] for i < n (b[0] for every element when bConstant), C99 pow's special
// values; dst may be a or b. True when some NaN result came from arguments that are not NaN (a
// negative base with a fractional exponent).
bool PowAvx2(const double* a, const double* b, bool bConstant, double* dst, std::size_t n) noexcept;
bool PowAvx2(const float* a, const float* b, bool bConstant, float* dst, std::size_t n) noexcept;
bool PowAvx512(const double* a, const double* b, bool bConstant, double* dst,
               std::size_t n) noexcept;
bool PowAvx512(const float* a, const float* b, bool bConstant, float* dst, std::size_t n) noexcept;

}  // namespace Quarn::Math::Kernel::Wide
