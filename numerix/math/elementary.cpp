// Element-wise elementary functions: argument checks and kernel calls.

#include "checks.h"
#include "kernel.h"
#include "kernel_elementary.h"
#include "wide/wide.h"

#include <quarn/math/arithmetic.h>
#include <quarn/math/elementary.h>

#include <cmath>

namespace Quarn::Math {

using half_float::half;
namespace Text = Detail::Text;
using cf = std::complex<float>;
using cd = std::complex<double>;
using ch = std::complex<half>;

// The bodies are macros so that every throw records the overload's own signature.

namespace {

// Pow in the widest registers the processor has: SLEEF's 1-ulp power of 256 or 512 bits does two or
// four times the work of the 128-bit one per call; the SSE2 kernel elsewhere.
template <class T>
int PowOfWidest(const T* src1, const T* src2, T* dst, std::size_t len,
                bool exponentIsConstant = false) noexcept {
  namespace Wide = Kernel::Wide;
  // If Kernel::CheckArgs returns anything other than kStsNoErr, that status goes back unchanged.
  // The wide kernels therefore only run on arguments it has accepted.
  if (const int st = Kernel::CheckArgs(len, src1, src2, dst); st != Kernel::kStsNoErr) return st;
  // Sse2 leaves the switch and falls through to the portable Kernel::Pow below. Any other value
  // Widest() could return would take that same path.
  switch (Wide::Widest()) {
    case Wide::Registers::Avx512:
      // The wide kernels return a bool rather than a status. true becomes kStsDomain, which the
      // caller's NUMERIX_CHECK_STATUS then sees; false becomes success.
      return Wide::PowAvx512(src1, src2, exponentIsConstant, dst, len) ? Kernel::kStsDomain
                                                                       : Kernel::kStsNoErr;
    case Wide::Registers::Avx2:
      return Wide::PowAvx2(src1, src2, exponentIsConstant, dst, len) ? Kernel::kStsDomain
                                                                     : Kernel::kStsNoErr;
    case Wide::Registers::Sse2:
      break;
  }
  // Kernel::Pow already returns a status, so it is passed through as is, along with the
  // exponentIsConstant flag.
  return Kernel::Pow(src1, src2, dst, len, exponentIsConstant);
}

}  // namespace

// A zero len returns before the null check, so a call like (nullptr, nullptr, 0) is accepted and
// does nothing. Only after that are src and dst checked, and the kernel's status is handed to
// NUMERIX_CHECK_STATUS.
#define ONE_SOURCE_POINTER_BODY(call)                  \
  NUMERIX_RETURN_IF_EMPTY(len);                        \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_CHECK_STATUS(call)

// dst is resized first, so an empty src leaves dst empty and calls nothing. function is resolved
// from the data() pointer types: for vector<cd> into vector<double>, Abs picks Abs(const cd*,
// double*, unsigned int).
#define ONE_SOURCE_VECTOR_BODY(function) \
  dst.resize(src.size());                \
  if (!src.empty()) function(src.data(), dst.data(), NUMERIX_LEN(src.size()))

// This is the same order as the one-source body: an empty len is accepted before any pointer is
// looked at. Here all three pointers are checked in one NUMERIX_CHECK_NOT_NULL.
#define TWO_SOURCE_POINTER_BODY(call)                              \
  NUMERIX_RETURN_IF_EMPTY(len);                                    \
  NUMERIX_CHECK_NOT_NULL(Text::kSrc1Src2DstNull, src1, src2, dst); \
  NUMERIX_CHECK_STATUS(call)

// The size check comes before the resize, so dst only takes src1's length once src2 is known to
// have the same length.
#define TWO_SOURCE_VECTOR_BODY(function) \
  NUMERIX_CHECK_SAME_SIZE(src1, src2);   \
  dst.resize(src1.size());               \
  if (!src1.empty()) function(src1.data(), src2.data(), dst.data(), NUMERIX_LEN(src1.size()))

// The macro reads a parameter named val from the enclosing function. Each overload that uses it
// must name its scalar argument that way.
#define CONSTANT_VECTOR_BODY(function) \
  dst.resize(src.size());              \
  if (!src.empty()) function(src.data(), val, dst.data(), NUMERIX_LEN(src.size()))

// ---- Abs
// ------------------------------------------------------------------------------------------------

void Abs(const double* src, double* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::Abs(src, dst, len));
}
void Abs(const cd* src, double* dst, unsigned int len) {
  // Complex doubles go to AbsComplex; the float and half complex overloads below widen to double
  // output through MagnitudeWidened.
  ONE_SOURCE_POINTER_BODY(Kernel::AbsComplex(src, dst, len));
}
void Abs(const cf* src, double* dst, unsigned int len) {
  // The output is double even though the input is float complex. The caller's dst must hold len
  // doubles.
  ONE_SOURCE_POINTER_BODY(Kernel::MagnitudeWidened(src, dst, len));
}
void Abs(const ch* src, double* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::MagnitudeWidened(src, dst, len));
}

void Abs(const std::vector<double>& src, std::vector<double>& dst) {
  // This resolves to Abs(const double*, double*, unsigned int) above.
  ONE_SOURCE_VECTOR_BODY(Abs);
}
void Abs(const std::vector<cd>& src, std::vector<double>& dst) {
  ONE_SOURCE_VECTOR_BODY(Abs);
}
void Abs(const std::vector<cd>& src, std::vector<cd>& dst) {
  // Magnitudes are stored as complex values. No pointer overload exists for this pair, so the
  // kernel is called directly with src.size() as its length, and only when src is not empty.
  dst.resize(src.size());
  if (!src.empty())
    NUMERIX_CHECK_STATUS(Kernel::MagnitudeAsComplex(src.data(), dst.data(), src.size()));
}

// ---- Sqr, Sqrt
// ---------------------------------------------------------------------------------------------

void Sqr(const float* src, float* dst, unsigned int len) {
  // Each Sqr and Sqrt overload passes straight to the Kernel function of the same name; the
  // element type alone chooses the kernel.
  ONE_SOURCE_POINTER_BODY(Kernel::Sqr(src, dst, len));
}
void Sqr(const double* src, double* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::Sqr(src, dst, len));
}
void Sqr(const cf* src, cf* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::Sqr(src, dst, len));
}
void Sqr(const cd* src, cd* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::Sqr(src, dst, len));
}
void Sqr(const std::vector<float>& src, std::vector<float>& dst) {
  // Like every vector overload in this file, this resolves to the pointer overload with the same
  // element types.
  ONE_SOURCE_VECTOR_BODY(Sqr);
}
void Sqr(const std::vector<double>& src, std::vector<double>& dst) {
  ONE_SOURCE_VECTOR_BODY(Sqr);
}
void Sqr(const std::vector<cf>& src, std::vector<cf>& dst) {
  ONE_SOURCE_VECTOR_BODY(Sqr);
}
void Sqr(const std::vector<cd>& src, std::vector<cd>& dst) {
  ONE_SOURCE_VECTOR_BODY(Sqr);
}

void Sqrt(const float* src, float* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::Sqrt(src, dst, len));
}
void Sqrt(const double* src, double* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::Sqrt(src, dst, len));
}
void Sqrt(const cf* src, cf* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::Sqrt(src, dst, len));
}
void Sqrt(const cd* src, cd* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::Sqrt(src, dst, len));
}
void Sqrt(const std::vector<float>& src, std::vector<float>& dst) {
  ONE_SOURCE_VECTOR_BODY(Sqrt);
}
void Sqrt(const std::vector<double>& src, std::vector<double>& dst) {
  ONE_SOURCE_VECTOR_BODY(Sqrt);
}
void Sqrt(const std::vector<cf>& src, std::vector<cf>& dst) {
  ONE_SOURCE_VECTOR_BODY(Sqrt);
}
void Sqrt(const std::vector<cd>& src, std::vector<cd>& dst) {
  ONE_SOURCE_VECTOR_BODY(Sqrt);
}

// ---- Exp, Log, Log10
// ----------------------------------------------------------------------------------------

void Exp(const double* src, double* dst, unsigned int len) {
  // Only double is offered for Exp, in both the pointer and vector forms.
  ONE_SOURCE_POINTER_BODY(Kernel::Exp(src, dst, len));
}
void Exp(const std::vector<double>& src, std::vector<double>& dst) {
  ONE_SOURCE_VECTOR_BODY(Exp);
}

void Log(const float* src, float* dst, unsigned int len) {
  // Log is the natural logarithm, computed by Kernel::Ln.
  ONE_SOURCE_POINTER_BODY(Kernel::Ln(src, dst, len));
}
void Log(const double* src, double* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::Ln(src, dst, len));
}
void Log(const std::vector<float>& src, std::vector<float>& dst) {
  ONE_SOURCE_VECTOR_BODY(Log);
}
void Log(const std::vector<double>& src, std::vector<double>& dst) {
  ONE_SOURCE_VECTOR_BODY(Log);
}

void Log10(const float* src, float* dst, unsigned int len) {
  // Log10 keeps its own kernel rather than scaling Ln, unlike LogBase below.
  ONE_SOURCE_POINTER_BODY(Kernel::Log10(src, dst, len));
}
void Log10(const double* src, double* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::Log10(src, dst, len));
}
void Log10(const std::vector<float>& src, std::vector<float>& dst) {
  ONE_SOURCE_VECTOR_BODY(Log10);
}
void Log10(const std::vector<double>& src, std::vector<double>& dst) {
  ONE_SOURCE_VECTOR_BODY(Log10);
}

// ---- LogBase
// ---------------------------------------------------------------------------------------------------

namespace {

// 1 / ln(base): ln always in double; float data round it to float and take the reciprocal in float.
float LogFactor(float base) {
  // Worked example for base 2: ln 2 ≈ 0.693147 in double, rounded to float, then 1 / that ≈
  // 1.442695f.
  return 1.0f / static_cast<float>(std::log(static_cast<double>(base)));
}
double LogFactor(double base) {
  // Worked example for base 10: 1 / ln 10 ≈ 0.4342945.
  return 1.0 / std::log(base);
}

}  // namespace

// Natural logarithms scaled by MulC, whose shortcuts give the results for the bases 0, e and
// infinity (zeros, the logarithms themselves, zeros).
#define LOG_BASE_BODY                                  \
  NUMERIX_RETURN_IF_EMPTY(len);                        \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_CHECK_STATUS(Kernel::Ln(src, dst, len));     \
  MulC(dst, LogFactor(base), dst, len)

void LogBase(const float* src, float* dst, float base, unsigned int len) {
  // Ln writes into dst, then MulC scales dst in place. Worked example for base 2 and x = 8: ln 8 ≈
  // 2.0794, times 1.442695 gives 3.
  LOG_BASE_BODY;
}
void LogBase(const double* src, double* dst, double base, unsigned int len) {
  LOG_BASE_BODY;
}

// The macro reads a parameter named base from the enclosing vector overload. An empty src leaves
// dst empty without evaluating LogFactor.
#define LOG_BASE_VECTOR_BODY \
  dst.resize(src.size());    \
  if (!src.empty()) LogBase(src.data(), dst.data(), base, NUMERIX_LEN(src.size()))

void LogBase(const std::vector<float>& src, std::vector<float>& dst, float base) {
  LOG_BASE_VECTOR_BODY;
}
void LogBase(const std::vector<double>& src, std::vector<double>& dst, double base) {
  LOG_BASE_VECTOR_BODY;
}

// ---- Pow, PowC
// ---------------------------------------------------------------------------------------------------

void Pow(const float* src1, const float* src2, float* dst, unsigned int len) {
  // Real Pow goes through PowOfWidest, so the register width of the processor chooses the kernel.
  // The complex and mixed overloads use Kernel::ComplexPow instead.
  TWO_SOURCE_POINTER_BODY(PowOfWidest(src1, src2, dst, len));
}
void Pow(const double* src1, const double* src2, double* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(PowOfWidest(src1, src2, dst, len));
}
void Pow(const cf* src1, const cf* src2, cf* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Kernel::ComplexPow(src1, src2, dst, len));
}
void Pow(const cd* src1, const cd* src2, cd* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Kernel::ComplexPow(src1, src2, dst, len));
}
void Pow(const float* src1, const cf* src2, cf* dst, unsigned int len) {
  // A real array and a complex array can be mixed in either order. The result is always complex,
  // and ComplexPow's overload is chosen by the two element types.
  TWO_SOURCE_POINTER_BODY(Kernel::ComplexPow(src1, src2, dst, len));
}
void Pow(const cf* src1, const float* src2, cf* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Kernel::ComplexPow(src1, src2, dst, len));
}
void Pow(const double* src1, const cd* src2, cd* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Kernel::ComplexPow(src1, src2, dst, len));
}
void Pow(const cd* src1, const double* src2, cd* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Kernel::ComplexPow(src1, src2, dst, len));
}

void Pow(const std::vector<float>& src1, const std::vector<float>& src2, std::vector<float>& dst) {
  // TWO_SOURCE_VECTOR_BODY checks src1 and src2 have equal sizes, then resolves to the matching
  // pointer Pow.
  TWO_SOURCE_VECTOR_BODY(Pow);
}
void Pow(const std::vector<double>& src1, const std::vector<double>& src2,
         std::vector<double>& dst) {
  TWO_SOURCE_VECTOR_BODY(Pow);
}
void Pow(const std::vector<cf>& src1, const std::vector<cf>& src2, std::vector<cf>& dst) {
  TWO_SOURCE_VECTOR_BODY(Pow);
}
void Pow(const std::vector<cd>& src1, const std::vector<cd>& src2, std::vector<cd>& dst) {
  TWO_SOURCE_VECTOR_BODY(Pow);
}
void Pow(const std::vector<float>& src1, const std::vector<cf>& src2, std::vector<cf>& dst) {
  TWO_SOURCE_VECTOR_BODY(Pow);
}
void Pow(const std::vector<cf>& src1, const std::vector<float>& src2, std::vector<cf>& dst) {
  TWO_SOURCE_VECTOR_BODY(Pow);
}
void Pow(const std::vector<double>& src1, const std::vector<cd>& src2, std::vector<cd>& dst) {
  TWO_SOURCE_VECTOR_BODY(Pow);
}
void Pow(const std::vector<cd>& src1, const std::vector<double>& src2, std::vector<cd>& dst) {
  TWO_SOURCE_VECTOR_BODY(Pow);
}

void PowC(const float* src, float val, float* dst, unsigned int len) {
  // src2 is &val, the address of this one parameter, so it holds a single value rather than len
  // values. exponentIsConstant = true goes with it to whichever kernel PowOfWidest runs. Only src
  // and dst are null-checked, since &val cannot be null.
  ONE_SOURCE_POINTER_BODY(PowOfWidest(src, &val, dst, len, true));
}
void PowC(const double* src, double val, double* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(PowOfWidest(src, &val, dst, len, true));
}
void PowC(const cf* src, float val, cf* dst, unsigned int len) {
  // For a complex base with a real exponent, val is passed by value to ComplexPowReal.
  ONE_SOURCE_POINTER_BODY(Kernel::ComplexPowReal(src, val, dst, len));
}
void PowC(const cd* src, double val, cd* dst, unsigned int len) {
  ONE_SOURCE_POINTER_BODY(Kernel::ComplexPowReal(src, val, dst, len));
}

void PowC(const std::vector<float>& src, float val, std::vector<float>& dst) {
  // This resolves to PowC(const float*, float, float*, unsigned int). The scalar val is forwarded
  // unchanged.
  CONSTANT_VECTOR_BODY(PowC);
}
void PowC(const std::vector<double>& src, double val, std::vector<double>& dst) {
  CONSTANT_VECTOR_BODY(PowC);
}
void PowC(const std::vector<cf>& src, float val, std::vector<cf>& dst) {
  CONSTANT_VECTOR_BODY(PowC);
}
void PowC(const std::vector<cd>& src, double val, std::vector<cd>& dst) {
  CONSTANT_VECTOR_BODY(PowC);
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef CONSTANT_VECTOR_BODY
#undef LOG_BASE_BODY
#undef LOG_BASE_VECTOR_BODY
#undef ONE_SOURCE_POINTER_BODY
#undef ONE_SOURCE_VECTOR_BODY
#undef TWO_SOURCE_POINTER_BODY
#undef TWO_SOURCE_VECTOR_BODY
