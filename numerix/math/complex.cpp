// Complex operations: conjugation, parts, magnitude, phase, power and polar form.

#include "checks.h"
#include "kernel.h"
#include "kernel_complex.h"

#include <quarn/math/complex.h>

namespace Quarn::Math {

using half_float::half;
namespace Text = Detail::Text;

// The bodies are macros so that every throw records the overload's own signature.

// A pointer form with one kernel call: len 0, the null check with its text, the kernel.
#define POINTER_BODY(text, call, ...)        \
  NUMERIX_RETURN_IF_EMPTY(len);              \
  NUMERIX_CHECK_NOT_NULL(text, __VA_ARGS__); \
  NUMERIX_CHECK_STATUS(call)

// A vector form with one source: every destination takes the source's size.
#define ONE_SOURCE_VECTOR_BODY(call, ...)                \
  do {                                                   \
    for (auto* d : {__VA_ARGS__}) d->resize(src.size()); \
    if (!src.empty()) call;                              \
  } while (false)

// A vector form with two sources of equal size (checked before anything is resized).
#define TWO_SOURCE_VECTOR_BODY(a, b, sizeText, call, ...) \
  do {                                                    \
    NUMERIX_REQUIRE((a).size() == (b).size(), sizeText);  \
    for (auto* d : {__VA_ARGS__}) d->resize((a).size());  \
    if (!(a).empty()) call;                               \
  } while (false)

// The length macros run only inside the vector bodies' call, so an empty vector never reaches the
// check. A size above the unsigned int range throws "The size is too large" after the destinations
// were resized, and the throw records the vector overload.
#define SRC_LEN NUMERIX_LEN(src.size())
// RE_LEN is taken from srcRe alone, which holds because the two-source bodies have already
// required srcIm to match.
#define RE_LEN NUMERIX_LEN(srcRe.size())
// MAGN_LEN likewise takes srcMagn's size once srcPhase has been compared with it.
#define MAGN_LEN NUMERIX_LEN(srcMagn.size())

// ---- Conj
// ----------------------------------------------------------------------------------------

#define CONJ_BODY POINTER_BODY(Text::kSrcDstNull, Kernel::Conj(src, dst, len), src, dst)

// Pointer form: with len 0, even Conj(nullptr, nullptr, 0) returns without throwing. Otherwise a
// null src or dst throws std::invalid_argument with kSrcDstNull. src == dst is accepted, which the
// in-place overloads rely on.
void Conj(const std::complex<float>* src, std::complex<float>* dst, unsigned int len) {
  CONJ_BODY;
}
void Conj(const std::complex<double>* src, std::complex<double>* dst, unsigned int len) {
  CONJ_BODY;
}
// In place: the same pointer serves as source and destination, so any throw records the
// two-pointer overload's signature.
void Conj(std::complex<float>* srcDst, unsigned int len) {
  Conj(srcDst, srcDst, len);
}
void Conj(std::complex<double>* srcDst, unsigned int len) {
  Conj(srcDst, srcDst, len);
}
// dst is resized to src's size before the pointer form runs, so its old length does not matter.
void Conj(const std::vector<std::complex<float>>& src, std::vector<std::complex<float>>& dst) {
  ONE_SOURCE_VECTOR_BODY(Conj(src.data(), dst.data(), SRC_LEN), &dst);
}
void Conj(const std::vector<std::complex<double>>& src, std::vector<std::complex<double>>& dst) {
  ONE_SOURCE_VECTOR_BODY(Conj(src.data(), dst.data(), SRC_LEN), &dst);
}
// One vector is passed as both: the resize leaves its size unchanged and the pointer form runs
// with equal pointers.
void Conj(std::vector<std::complex<float>>& srcDst) {
  Conj(srcDst, srcDst);
}
void Conj(std::vector<std::complex<double>>& srcDst) {
  Conj(srcDst, srcDst);
}

// ---- ConjFlip
// --------------------------------------------------------------------------------------

#define CONJ_FLIP_BODY                                   \
  NUMERIX_RETURN_IF_EMPTY(len);                          \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);   \
  NUMERIX_REQUIRE(src != dst, Text::kSrcDstSamePointer); \
  NUMERIX_CHECK_STATUS(Kernel::ConjFlip(src, dst, len))

// Unlike Conj, equal pointers are refused after the null check, so ConjFlip(p, p, 4) throws
// kSrcDstSamePointer. In-place work goes through the one-pointer overload and
// Kernel::ConjFlipInPlace.
void ConjFlip(const std::complex<float>* src, std::complex<float>* dst, unsigned int len) {
  CONJ_FLIP_BODY;
}
void ConjFlip(const std::complex<double>* src, std::complex<double>* dst, unsigned int len) {
  CONJ_FLIP_BODY;
}
// Passing one vector as both src and dst reaches the pointer form with equal data pointers and
// throws kSrcDstSamePointer; the one-vector overload is the in-place route.
void ConjFlip(const std::vector<std::complex<float>>& src, std::vector<std::complex<float>>& dst) {
  ONE_SOURCE_VECTOR_BODY(ConjFlip(src.data(), dst.data(), SRC_LEN), &dst);
}
void ConjFlip(const std::vector<std::complex<double>>& src,
              std::vector<std::complex<double>>& dst) {
  ONE_SOURCE_VECTOR_BODY(ConjFlip(src.data(), dst.data(), SRC_LEN), &dst);
}

// Only one pointer is checked, still reported with kSrcDstNull since it is both source and
// destination.
#define CONJ_FLIP_IN_PLACE_BODY \
  POINTER_BODY(Text::kSrcDstNull, Kernel::ConjFlipInPlace(srcDst, len), srcDst)

// Both precisions of the in-place flip share the body, so len 0 returns before srcDst is checked.
void ConjFlip(std::complex<float>* srcDst, unsigned int len) {
  CONJ_FLIP_IN_PLACE_BODY;
}
void ConjFlip(std::complex<double>* srcDst, unsigned int len) {
  CONJ_FLIP_IN_PLACE_BODY;
}
// No resize: the vector keeps its size, and an empty one returns without any check.
void ConjFlip(std::vector<std::complex<float>>& srcDst) {
  if (!srcDst.empty()) ConjFlip(srcDst.data(), NUMERIX_LEN(srcDst.size()));
}
void ConjFlip(std::vector<std::complex<double>>& srcDst) {
  if (!srcDst.empty()) ConjFlip(srcDst.data(), NUMERIX_LEN(srcDst.size()));
}

// ---- Real, Imag, CplxToReal
// ---------------------------------------------------------------------------

#define REAL_BODY \
  POINTER_BODY(Text::kSrcDstReNull, Kernel::ComplexPart<0>(src, dstRe, len), src, dstRe)
// Differs from REAL_BODY only in the ComplexPart index, the destination's name and its null text.
#define IMAG_BODY \
  POINTER_BODY(Text::kSrcDstImNull, Kernel::ComplexPart<1>(src, dstIm, len), src, dstIm)
// All three pointers share one check and one text, so the exception does not say which of them was
// null.
#define CPLX_TO_REAL_BODY                                                                        \
  POINTER_BODY(Text::kSrcDstReDstImNull, Kernel::CplxToReal(src, dstRe, dstIm, len), src, dstRe, \
               dstIm)

// len 0 returns before src and dstRe are looked at; otherwise either being null throws
// kSrcDstReNull.
void Real(const std::complex<float>* src, float* dstRe, unsigned int len) {
  REAL_BODY;
}
void Real(const std::complex<double>* src, double* dstRe, unsigned int len) {
  REAL_BODY;
}
// Only dstRe is resized, to src's size, before the pointer form gets SRC_LEN.
void Real(const std::vector<std::complex<float>>& src, std::vector<float>& dstRe) {
  ONE_SOURCE_VECTOR_BODY(Real(src.data(), dstRe.data(), SRC_LEN), &dstRe);
}
void Real(const std::vector<std::complex<double>>& src, std::vector<double>& dstRe) {
  ONE_SOURCE_VECTOR_BODY(Real(src.data(), dstRe.data(), SRC_LEN), &dstRe);
}

// Imag follows the same order as Real: len 0 returns first, then a null src or dstIm throws
// kSrcDstImNull.
void Imag(const std::complex<float>* src, float* dstIm, unsigned int len) {
  IMAG_BODY;
}
void Imag(const std::complex<double>* src, double* dstIm, unsigned int len) {
  IMAG_BODY;
}
void Imag(const std::vector<std::complex<float>>& src, std::vector<float>& dstIm) {
  ONE_SOURCE_VECTOR_BODY(Imag(src.data(), dstIm.data(), SRC_LEN), &dstIm);
}
void Imag(const std::vector<std::complex<double>>& src, std::vector<double>& dstIm) {
  ONE_SOURCE_VECTOR_BODY(Imag(src.data(), dstIm.data(), SRC_LEN), &dstIm);
}

// Both parts are split in one kernel call over len elements.
void CplxToReal(const std::complex<float>* src, float* dstRe, float* dstIm, unsigned int len) {
  CPLX_TO_REAL_BODY;
}
void CplxToReal(const std::complex<double>* src, double* dstRe, double* dstIm, unsigned int len) {
  CPLX_TO_REAL_BODY;
}
// Both destinations are resized to src's size before the single pointer-form call fills them.
void CplxToReal(const std::vector<std::complex<float>>& src, std::vector<float>& dstRe,
                std::vector<float>& dstIm) {
  ONE_SOURCE_VECTOR_BODY(CplxToReal(src.data(), dstRe.data(), dstIm.data(), SRC_LEN), &dstRe,
                         &dstIm);
}
void CplxToReal(const std::vector<std::complex<double>>& src, std::vector<double>& dstRe,
                std::vector<double>& dstIm) {
  ONE_SOURCE_VECTOR_BODY(CplxToReal(src.data(), dstRe.data(), dstIm.data(), SRC_LEN), &dstRe,
                         &dstIm);
}

// ---- RealToCplx
// -------------------------------------------------------------------------------------

#define REAL_TO_CPLX_BODY                                                                          \
  POINTER_BODY(Text::kSrcReSrcImDstNull, Kernel::RealToCplx(srcRe, srcIm, dst, len), srcRe, srcIm, \
               dst)
// Without srcIm the imaginary parts are zero (for half data the all-zero bit pattern).
#define REAL_TO_CPLX_ZERO_IM_BODY \
  POINTER_BODY(Text::kSrcReDstNull, Kernel::RealToComplex(srcRe, dst, len), srcRe, dst)

// srcRe, srcIm and dst are checked together with kSrcReSrcImDstNull before Kernel::RealToCplx runs
// over len elements.
void RealToCplx(const float* srcRe, const float* srcIm, std::complex<float>* dst,
                unsigned int len) {
  REAL_TO_CPLX_BODY;
}
void RealToCplx(const double* srcRe, const double* srcIm, std::complex<double>* dst,
                unsigned int len) {
  REAL_TO_CPLX_BODY;
}
// The half overload goes through the same body, so its checks and texts match float and double.
void RealToCplx(const half* srcRe, const half* srcIm, std::complex<half>* dst, unsigned int len) {
  REAL_TO_CPLX_BODY;
}
// Only srcRe and dst are checked, with kSrcReDstNull, since there is no srcIm.
void RealToCplx(const float* srcRe, std::complex<float>* dst, unsigned int len) {
  REAL_TO_CPLX_ZERO_IM_BODY;
}
void RealToCplx(const double* srcRe, std::complex<double>* dst, unsigned int len) {
  REAL_TO_CPLX_ZERO_IM_BODY;
}
void RealToCplx(const half* srcRe, std::complex<half>* dst, unsigned int len) {
  REAL_TO_CPLX_ZERO_IM_BODY;
}

// Sizes are compared before dst is resized, so an srcRe of 3 and an srcIm of 4 throw
// kSrcReSrcImNotSameSize with dst unchanged.
#define REAL_TO_CPLX_VECTOR_BODY                                     \
  TWO_SOURCE_VECTOR_BODY(srcRe, srcIm, Text::kSrcReSrcImNotSameSize, \
                         RealToCplx(srcRe.data(), srcIm.data(), dst.data(), RE_LEN), &dst)
// With one source there is no size check: dst takes srcRe's size, and an empty srcRe skips the
// call.
#define REAL_TO_CPLX_ZERO_IM_VECTOR_BODY                              \
  do {                                                                \
    dst.resize(srcRe.size());                                         \
    if (!srcRe.empty()) RealToCplx(srcRe.data(), dst.data(), RE_LEN); \
  } while (false)

void RealToCplx(const std::vector<float>& srcRe, const std::vector<float>& srcIm,
                std::vector<std::complex<float>>& dst) {
  REAL_TO_CPLX_VECTOR_BODY;
}
void RealToCplx(const std::vector<double>& srcRe, const std::vector<double>& srcIm,
                std::vector<std::complex<double>>& dst) {
  REAL_TO_CPLX_VECTOR_BODY;
}
// half vectors go through the same size check and resize as float and double.
void RealToCplx(const std::vector<half>& srcRe, const std::vector<half>& srcIm,
                std::vector<std::complex<half>>& dst) {
  REAL_TO_CPLX_VECTOR_BODY;
}
void RealToCplx(const std::vector<float>& srcRe, std::vector<std::complex<float>>& dst) {
  REAL_TO_CPLX_ZERO_IM_VECTOR_BODY;
}
void RealToCplx(const std::vector<double>& srcRe, std::vector<std::complex<double>>& dst) {
  REAL_TO_CPLX_ZERO_IM_VECTOR_BODY;
}
void RealToCplx(const std::vector<half>& srcRe, std::vector<std::complex<half>>& dst) {
  REAL_TO_CPLX_ZERO_IM_VECTOR_BODY;
}

// ---- Magnitude, Phase, Power
// ------------------------------------------------------------------------

// The three families share their forms: (srcRe, srcIm, dst) and (complex src, dst).
#define PARTS_BODY(kernel) \
  POINTER_BODY(Text::kSrcReSrcImDstNull, Kernel::kernel(srcRe, srcIm, dst, len), srcRe, srcIm, dst)
// The destination type picks the kernel overload: a real dst for Magnitude, Phase and Power, and a
// complex dst for the complex Power forms.
#define COMPLEX_BODY(kernel) \
  POINTER_BODY(Text::kSrcDstNull, Kernel::kernel(src, dst, len), src, dst)
// Two-part vector form: equal sizes are required, then dst is resized to srcRe's size and the
// pointer form runs.
#define PARTS_VECTOR_BODY(function)                                  \
  TWO_SOURCE_VECTOR_BODY(srcRe, srcIm, Text::kSrcReSrcImNotSameSize, \
                         function(srcRe.data(), srcIm.data(), dst.data(), RE_LEN), &dst)
// Complex vector form: dst is resized to src's size; with an empty src nothing else happens.
#define COMPLEX_VECTOR_BODY(function) \
  ONE_SOURCE_VECTOR_BODY(function(src.data(), dst.data(), SRC_LEN), &dst)

// Checks srcRe, srcIm and dst with kSrcReSrcImDstNull, then Kernel::Magnitude writes len values.
void Magnitude(const float* srcRe, const float* srcIm, float* dst, unsigned int len) {
  PARTS_BODY(Magnitude);
}
void Magnitude(const double* srcRe, const double* srcIm, double* dst, unsigned int len) {
  PARTS_BODY(Magnitude);
}
void Magnitude(const std::complex<float>* src, float* dst, unsigned int len) {
  COMPLEX_BODY(Magnitude);
}
void Magnitude(const std::complex<double>* src, double* dst, unsigned int len) {
  COMPLEX_BODY(Magnitude);
}
void Magnitude(const std::vector<float>& srcRe, const std::vector<float>& srcIm,
               std::vector<float>& dst) {
  PARTS_VECTOR_BODY(Magnitude);
}
void Magnitude(const std::vector<double>& srcRe, const std::vector<double>& srcIm,
               std::vector<double>& dst) {
  PARTS_VECTOR_BODY(Magnitude);
}
// dst holds real magnitudes and is resized to src's size.
void Magnitude(const std::vector<std::complex<float>>& src, std::vector<float>& dst) {
  COMPLEX_VECTOR_BODY(Magnitude);
}
void Magnitude(const std::vector<std::complex<double>>& src, std::vector<double>& dst) {
  COMPLEX_VECTOR_BODY(Magnitude);
}

// Same shape as Magnitude; only the kernel differs, so the same null and size texts are thrown.
void Phase(const float* srcRe, const float* srcIm, float* dst, unsigned int len) {
  PARTS_BODY(Phase);
}
void Phase(const double* srcRe, const double* srcIm, double* dst, unsigned int len) {
  PARTS_BODY(Phase);
}
// For complex elements, src and dst are checked with kSrcDstNull, then Kernel::Phase runs over
// len.
void Phase(const std::complex<float>* src, float* dst, unsigned int len) {
  COMPLEX_BODY(Phase);
}
void Phase(const std::complex<double>* src, double* dst, unsigned int len) {
  COMPLEX_BODY(Phase);
}
void Phase(const std::vector<float>& srcRe, const std::vector<float>& srcIm,
           std::vector<float>& dst) {
  PARTS_VECTOR_BODY(Phase);
}
void Phase(const std::vector<double>& srcRe, const std::vector<double>& srcIm,
           std::vector<double>& dst) {
  PARTS_VECTOR_BODY(Phase);
}
void Phase(const std::vector<std::complex<float>>& src, std::vector<float>& dst) {
  COMPLEX_VECTOR_BODY(Phase);
}
void Phase(const std::vector<std::complex<double>>& src, std::vector<double>& dst) {
  COMPLEX_VECTOR_BODY(Phase);
}

// Power has the same two-part and complex forms, plus the complex-to-complex ones below.
void Power(const float* srcRe, const float* srcIm, float* dst, unsigned int len) {
  PARTS_BODY(Power);
}
void Power(const double* srcRe, const double* srcIm, double* dst, unsigned int len) {
  PARTS_BODY(Power);
}
// Complex source, real destination: both are checked with kSrcDstNull before Kernel::Power.
void Power(const std::complex<float>* src, float* dst, unsigned int len) {
  COMPLEX_BODY(Power);
}
void Power(const std::complex<double>* src, double* dst, unsigned int len) {
  COMPLEX_BODY(Power);
}
// dst keeps its complex type through COMPLEX_BODY, which selects the matching Kernel::Power
// overload.
void Power(const std::complex<float>* src, std::complex<float>* dst, unsigned int len) {
  COMPLEX_BODY(Power);
}
void Power(const std::complex<double>* src, std::complex<double>* dst, unsigned int len) {
  COMPLEX_BODY(Power);
}
void Power(const std::vector<float>& srcRe, const std::vector<float>& srcIm,
           std::vector<float>& dst) {
  PARTS_VECTOR_BODY(Power);
}
void Power(const std::vector<double>& srcRe, const std::vector<double>& srcIm,
           std::vector<double>& dst) {
  PARTS_VECTOR_BODY(Power);
}
// Real results from complex input: dst takes src's size.
void Power(const std::vector<std::complex<float>>& src, std::vector<float>& dst) {
  COMPLEX_VECTOR_BODY(Power);
}
void Power(const std::vector<std::complex<double>>& src, std::vector<double>& dst) {
  COMPLEX_VECTOR_BODY(Power);
}
// The vector form resizes dst to src's size, so the complex destination matches element for
// element.
void Power(const std::vector<std::complex<float>>& src, std::vector<std::complex<float>>& dst) {
  COMPLEX_VECTOR_BODY(Power);
}
void Power(const std::vector<std::complex<double>>& src, std::vector<std::complex<double>>& dst) {
  COMPLEX_VECTOR_BODY(Power);
}

// ---- CartToPolar, PolarToCart
// -----------------------------------------------------------------------

void CartToPolar(const double* srcRe, const double* srcIm, double* dstMagn, double* dstPhase,
                 unsigned int len) {
  // All four pointers are checked at once with one text; len 0 returns before any of them is
  // looked at.
  POINTER_BODY(Text::kSrcReSrcImDstMagnDstPhasNull,
               Kernel::CartToPolar(srcRe, srcIm, dstMagn, dstPhase, len), srcRe, srcIm, dstMagn,
               dstPhase);
}
// Complex source: src, dstMagn and dstPhase are checked with kSrcDstMagnDstPhasNull.
void CartToPolar(const std::complex<double>* src, double* dstMagn, double* dstPhase,
                 unsigned int len) {
  POINTER_BODY(Text::kSrcDstMagnDstPhasNull, Kernel::CartToPolar(src, dstMagn, dstPhase, len), src,
               dstMagn, dstPhase);
}
// srcRe and srcIm must match in size; dstMagn and dstPhase then both take that size.
void CartToPolar(const std::vector<double>& srcRe, const std::vector<double>& srcIm,
                 std::vector<double>& dstMagn, std::vector<double>& dstPhase) {
  TWO_SOURCE_VECTOR_BODY(
      srcRe, srcIm, Text::kSrcReSrcImNotSameSize,
      CartToPolar(srcRe.data(), srcIm.data(), dstMagn.data(), dstPhase.data(), RE_LEN), &dstMagn,
      &dstPhase);
}
// With one source, dstMagn and dstPhase simply take src's size.
void CartToPolar(const std::vector<std::complex<double>>& src, std::vector<double>& dstMagn,
                 std::vector<double>& dstPhase) {
  ONE_SOURCE_VECTOR_BODY(CartToPolar(src.data(), dstMagn.data(), dstPhase.data(), SRC_LEN),
                         &dstMagn, &dstPhase);
}

// srcMagn, srcPhase, dstRe and dstIm are checked together, so any single null throws
// kSrcMagnSrcPhasDstReDstImNull, whichever it is.
void PolarToCart(const double* srcMagn, const double* srcPhase, double* dstRe, double* dstIm,
                 unsigned int len) {
  POINTER_BODY(Text::kSrcMagnSrcPhasDstReDstImNull,
               Kernel::PolarToCart(srcMagn, srcPhase, dstRe, dstIm, len), srcMagn, srcPhase, dstRe,
               dstIm);
}
// Complex elements are written instead of split parts; the three pointers share
// kSrcMagnSrcPhasDstNull.
void PolarToCart(const double* srcMagn, const double* srcPhase, std::complex<double>* dst,
                 unsigned int len) {
  POINTER_BODY(Text::kSrcMagnSrcPhasDstNull, Kernel::PolarToCart(srcMagn, srcPhase, dst, len),
               srcMagn, srcPhase, dst);
}
// A size mismatch between srcMagn and srcPhase throws kSrcMagnSrcPhasNotSameSize before dstRe or
// dstIm is resized.
void PolarToCart(const std::vector<double>& srcMagn, const std::vector<double>& srcPhase,
                 std::vector<double>& dstRe, std::vector<double>& dstIm) {
  TWO_SOURCE_VECTOR_BODY(
      srcMagn, srcPhase, Text::kSrcMagnSrcPhasNotSameSize,
      PolarToCart(srcMagn.data(), srcPhase.data(), dstRe.data(), dstIm.data(), MAGN_LEN), &dstRe,
      &dstIm);
}
// Same size rule; dst then takes srcMagn's size.
void PolarToCart(const std::vector<double>& srcMagn, const std::vector<double>& srcPhase,
                 std::vector<std::complex<double>>& dst) {
  TWO_SOURCE_VECTOR_BODY(srcMagn, srcPhase, Text::kSrcMagnSrcPhasNotSameSize,
                         PolarToCart(srcMagn.data(), srcPhase.data(), dst.data(), MAGN_LEN), &dst);
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef COMPLEX_BODY
#undef COMPLEX_VECTOR_BODY
#undef CONJ_BODY
#undef CONJ_FLIP_BODY
#undef CONJ_FLIP_IN_PLACE_BODY
#undef CPLX_TO_REAL_BODY
#undef IMAG_BODY
#undef MAGN_LEN
#undef ONE_SOURCE_VECTOR_BODY
#undef PARTS_BODY
#undef PARTS_VECTOR_BODY
#undef POINTER_BODY
#undef REAL_BODY
#undef REAL_TO_CPLX_BODY
#undef REAL_TO_CPLX_VECTOR_BODY
#undef REAL_TO_CPLX_ZERO_IM_BODY
#undef REAL_TO_CPLX_ZERO_IM_VECTOR_BODY
#undef RE_LEN
#undef SRC_LEN
#undef TWO_SOURCE_VECTOR_BODY
