// Element-wise arithmetic: argument checks, constant shortcuts, kernel calls.

#include "checks.h"
#include "kernel.h"
#include "kernel_arith.h"

#include <quarn/math/arithmetic.h>

namespace Quarn::Math {

using half_float::half;
namespace Text = Detail::Text;
using cf = std::complex<float>;
using cd = std::complex<double>;
using ch = std::complex<half>;

namespace {

// The constant shortcuts compare exactly: -0.0 counts as 0, NaN matches nothing.
template <class T>
bool IsZero(T v) {
  // The test is exact, so a value such as 1e-300 is not zero and goes to the kernel like any other
  // constant.
  return v == T(0);
}
template <class T>
bool IsZero(std::complex<T> v) {
  // Both parts must be exactly zero. (0, 1e-20) does not count and reaches the kernel. (-0.0, 0)
  // counts as zero.
  return v.real() == T(0) && v.imag() == T(0);
}
template <class T>
bool IsOne(T v) {
  return v == T(1);
}
template <class T>
bool IsOne(std::complex<T> v) {
  // The imaginary part must be exactly 0, so (1, 1e-20) is multiplied element by element while (1,
  // -0.0) takes the copy shortcut.
  return v.real() == T(1) && v.imag() == T(0);
}

}  // namespace

// The bodies are macros so that every throw records the overload's own signature.

#define TWO_SOURCE_POINTER_BODY(kernel)                            \
  NUMERIX_RETURN_IF_EMPTY(len);                                    \
  NUMERIX_CHECK_NOT_NULL(Text::kSrc1Src2DstNull, src1, src2, dst); \
  NUMERIX_CHECK_STATUS(Kernel::kernel(src1, src2, dst, len))

// The size check runs before dst is resized, so a mismatch is caught before dst changes. Both
// sources have the same size by then, and src1's size serves as the length for all three.
#define TWO_SOURCE_VECTOR_BODY(function) \
  NUMERIX_CHECK_SAME_SIZE(src1, src2);   \
  dst.resize(src1.size());               \
  if (!src1.empty()) function(src1.data(), src2.data(), dst.data(), NUMERIX_LEN(src1.size()))

// The constant forms check the length before the pointers: len 0 returns at once, even with null
// src or dst.
#define CONSTANT_POINTER_CHECKS \
  NUMERIX_RETURN_IF_EMPTY(len); \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst)

// The vector forms only resize dst and forward. The constant shortcuts (copy, zero) live in the
// pointer forms, so both paths behave alike.
#define CONSTANT_VECTOR_BODY(function) \
  dst.resize(src.size());              \
  if (!src.empty()) function(src.data(), val, dst.data(), NUMERIX_LEN(src.size()))

// The result is the source: copy it, or in place do nothing.
#define SHORTCUT_COPY                                                  \
  do {                                                                 \
    if (src != dst) NUMERIX_CHECK_STATUS(Kernel::Copy(src, dst, len)); \
    return;                                                            \
  } while (false)

// Zeros are written to dst over len elements without reading src. Infinities or NaN in the source
// therefore do not reach the result.
#define SHORTCUT_ZERO                             \
  do {                                            \
    NUMERIX_CHECK_STATUS(Kernel::Zero(dst, len)); \
    return;                                       \
  } while (false)

// ---- Add, Sub, Mul, Div
// ------------------------------------------------------------------------------

void Add(const int* src1, const int* src2, int* dst, unsigned int len) {
  // Add and Sub have int overloads; Mul and Div start at float.
  TWO_SOURCE_POINTER_BODY(Add);
}
void Add(const float* src1, const float* src2, float* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Add);
}
void Add(const double* src1, const double* src2, double* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Add);
}
void Add(const cf* src1, const cf* src2, cf* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Add);
}
void Add(const cd* src1, const cd* src2, cd* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Add);
}

void Add(const std::vector<int>& src1, const std::vector<int>& src2, std::vector<int>& dst) {
  TWO_SOURCE_VECTOR_BODY(Add);
}
void Add(const std::vector<float>& src1, const std::vector<float>& src2, std::vector<float>& dst) {
  TWO_SOURCE_VECTOR_BODY(Add);
}
void Add(const std::vector<double>& src1, const std::vector<double>& src2,
         std::vector<double>& dst) {
  TWO_SOURCE_VECTOR_BODY(Add);
}
void Add(const std::vector<cf>& src1, const std::vector<cf>& src2, std::vector<cf>& dst) {
  TWO_SOURCE_VECTOR_BODY(Add);
}
void Add(const std::vector<cd>& src1, const std::vector<cd>& src2, std::vector<cd>& dst) {
  TWO_SOURCE_VECTOR_BODY(Add);
}

void Sub(const int* src1, const int* src2, int* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Sub);
}
void Sub(const float* src1, const float* src2, float* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Sub);
}
void Sub(const double* src1, const double* src2, double* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Sub);
}
void Sub(const cf* src1, const cf* src2, cf* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Sub);
}
void Sub(const cd* src1, const cd* src2, cd* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Sub);
}

void Sub(const std::vector<int>& src1, const std::vector<int>& src2, std::vector<int>& dst) {
  TWO_SOURCE_VECTOR_BODY(Sub);
}
void Sub(const std::vector<float>& src1, const std::vector<float>& src2, std::vector<float>& dst) {
  TWO_SOURCE_VECTOR_BODY(Sub);
}
void Sub(const std::vector<double>& src1, const std::vector<double>& src2,
         std::vector<double>& dst) {
  TWO_SOURCE_VECTOR_BODY(Sub);
}
void Sub(const std::vector<cf>& src1, const std::vector<cf>& src2, std::vector<cf>& dst) {
  TWO_SOURCE_VECTOR_BODY(Sub);
}
void Sub(const std::vector<cd>& src1, const std::vector<cd>& src2, std::vector<cd>& dst) {
  TWO_SOURCE_VECTOR_BODY(Sub);
}

void Mul(const float* src1, const float* src2, float* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Mul);
}
void Mul(const double* src1, const double* src2, double* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Mul);
}
void Mul(const cf* src1, const cf* src2, cf* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Mul);
}
void Mul(const cd* src1, const cd* src2, cd* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Mul);
}
// In the mixed forms the real operand scales both parts of the complex one, element by element,
// and the result is complex.
void Mul(const float* src1, const cf* src2, cf* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Mul);
}
void Mul(const double* src1, const cd* src2, cd* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Mul);
}
void Mul(const cf* src1, const float* src2, cf* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Mul);
}
void Mul(const cd* src1, const double* src2, cd* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Mul);
}
// The half forms take float as the second operand and write half, so each product is rounded back
// to half precision.
void Mul(const half* src1, const float* src2, half* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Mul);
}
void Mul(const ch* src1, const float* src2, ch* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Mul);
}
void Mul(const ch* src1, const cf* src2, ch* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Mul);
}

void Mul(const std::vector<float>& src1, const std::vector<float>& src2, std::vector<float>& dst) {
  TWO_SOURCE_VECTOR_BODY(Mul);
}
void Mul(const std::vector<double>& src1, const std::vector<double>& src2,
         std::vector<double>& dst) {
  TWO_SOURCE_VECTOR_BODY(Mul);
}
void Mul(const std::vector<cf>& src1, const std::vector<cf>& src2, std::vector<cf>& dst) {
  TWO_SOURCE_VECTOR_BODY(Mul);
}
void Mul(const std::vector<cd>& src1, const std::vector<cd>& src2, std::vector<cd>& dst) {
  TWO_SOURCE_VECTOR_BODY(Mul);
}
void Mul(const std::vector<float>& src1, const std::vector<cf>& src2, std::vector<cf>& dst) {
  TWO_SOURCE_VECTOR_BODY(Mul);
}
void Mul(const std::vector<double>& src1, const std::vector<cd>& src2, std::vector<cd>& dst) {
  TWO_SOURCE_VECTOR_BODY(Mul);
}
void Mul(const std::vector<cf>& src1, const std::vector<float>& src2, std::vector<cf>& dst) {
  TWO_SOURCE_VECTOR_BODY(Mul);
}
void Mul(const std::vector<cd>& src1, const std::vector<double>& src2, std::vector<cd>& dst) {
  TWO_SOURCE_VECTOR_BODY(Mul);
}
void Mul(const std::vector<half>& src1, const std::vector<float>& src2, std::vector<half>& dst) {
  TWO_SOURCE_VECTOR_BODY(Mul);
}

// Division has only double and complex double overloads, including the two mixed real and complex
// forms.
void Div(const double* src1, const double* src2, double* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Div);
}
void Div(const cd* src1, const cd* src2, cd* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Div);
}
void Div(const double* src1, const cd* src2, cd* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Div);
}
void Div(const cd* src1, const double* src2, cd* dst, unsigned int len) {
  TWO_SOURCE_POINTER_BODY(Div);
}

// Sizes are checked before the resize, as in every two-source vector form.
void Div(const std::vector<double>& src1, const std::vector<double>& src2,
         std::vector<double>& dst) {
  TWO_SOURCE_VECTOR_BODY(Div);
}
void Div(const std::vector<cd>& src1, const std::vector<cd>& src2, std::vector<cd>& dst) {
  TWO_SOURCE_VECTOR_BODY(Div);
}
void Div(const std::vector<double>& src1, const std::vector<cd>& src2, std::vector<cd>& dst) {
  TWO_SOURCE_VECTOR_BODY(Div);
}
void Div(const std::vector<cd>& src1, const std::vector<double>& src2, std::vector<cd>& dst) {
  TWO_SOURCE_VECTOR_BODY(Div);
}

// ---- AddC, SubC: adding or subtracting 0 copies
// ----------------------------------------------------

#define ADD_SUB_C_BODY(kernel)    \
  CONSTANT_POINTER_CHECKS;        \
  if (IsZero(val)) SHORTCUT_COPY; \
  NUMERIX_CHECK_STATUS(Kernel::kernel(src, val, dst, len))

// Adding 0 copies src, so a -0.0 element stays -0.0 rather than becoming +0.0 as -0.0 + 0.0 would.
// A NaN constant fails IsZero and goes to the kernel.
void AddC(const float* src, float val, float* dst, unsigned int len) {
  ADD_SUB_C_BODY(AddC);
}
void AddC(const double* src, double val, double* dst, unsigned int len) {
  ADD_SUB_C_BODY(AddC);
}
void AddC(const cf* src, cf val, cf* dst, unsigned int len) {
  ADD_SUB_C_BODY(AddC);
}
void AddC(const cd* src, cd val, cd* dst, unsigned int len) {
  ADD_SUB_C_BODY(AddC);
}
// The vector forms hand val unchanged to the pointer form, which applies the zero shortcut.
void AddC(const std::vector<float>& src, float val, std::vector<float>& dst) {
  CONSTANT_VECTOR_BODY(AddC);
}
void AddC(const std::vector<double>& src, double val, std::vector<double>& dst) {
  CONSTANT_VECTOR_BODY(AddC);
}
void AddC(const std::vector<cf>& src, cf val, std::vector<cf>& dst) {
  CONSTANT_VECTOR_BODY(AddC);
}
void AddC(const std::vector<cd>& src, cd val, std::vector<cd>& dst) {
  CONSTANT_VECTOR_BODY(AddC);
}

// Subtracting 0 takes the same copy shortcut as adding 0, and in place nothing is written at all.
void SubC(const float* src, float val, float* dst, unsigned int len) {
  ADD_SUB_C_BODY(SubC);
}
void SubC(const double* src, double val, double* dst, unsigned int len) {
  ADD_SUB_C_BODY(SubC);
}
void SubC(const cf* src, cf val, cf* dst, unsigned int len) {
  ADD_SUB_C_BODY(SubC);
}
void SubC(const cd* src, cd val, cd* dst, unsigned int len) {
  ADD_SUB_C_BODY(SubC);
}
void SubC(const std::vector<float>& src, float val, std::vector<float>& dst) {
  CONSTANT_VECTOR_BODY(SubC);
}
void SubC(const std::vector<double>& src, double val, std::vector<double>& dst) {
  CONSTANT_VECTOR_BODY(SubC);
}
void SubC(const std::vector<cf>& src, cf val, std::vector<cf>& dst) {
  CONSTANT_VECTOR_BODY(SubC);
}
void SubC(const std::vector<cd>& src, cd val, std::vector<cd>& dst) {
  CONSTANT_VECTOR_BODY(SubC);
}

// ---- SubCRev: no shortcut (0 - src negates)
// ----------------------------------------------------------

#define SUB_C_REV_BODY     \
  CONSTANT_POINTER_CHECKS; \
  NUMERIX_CHECK_STATUS(Kernel::SubCRev(src, val, dst, len))

// The constant comes first here: dst = val - src, so val 5 over src [2, 7] gives [3, -2].
void SubCRev(const float* src, float val, float* dst, unsigned int len) {
  SUB_C_REV_BODY;
}
void SubCRev(const double* src, double val, double* dst, unsigned int len) {
  SUB_C_REV_BODY;
}
void SubCRev(const cf* src, cf val, cf* dst, unsigned int len) {
  SUB_C_REV_BODY;
}
void SubCRev(const cd* src, cd val, cd* dst, unsigned int len) {
  SUB_C_REV_BODY;
}
// Only SubCRev and MulC have half overloads among the constant forms. Both take a float constant
// and write half.
void SubCRev(const half* src, float val, half* dst, unsigned int len) {
  SUB_C_REV_BODY;
}
void SubCRev(const std::vector<float>& src, float val, std::vector<float>& dst) {
  CONSTANT_VECTOR_BODY(SubCRev);
}
void SubCRev(const std::vector<double>& src, double val, std::vector<double>& dst) {
  CONSTANT_VECTOR_BODY(SubCRev);
}
void SubCRev(const std::vector<cf>& src, cf val, std::vector<cf>& dst) {
  CONSTANT_VECTOR_BODY(SubCRev);
}
void SubCRev(const std::vector<cd>& src, cd val, std::vector<cd>& dst) {
  CONSTANT_VECTOR_BODY(SubCRev);
}
void SubCRev(const std::vector<half>& src, float val, std::vector<half>& dst) {
  CONSTANT_VECTOR_BODY(SubCRev);
}

// ---- MulC: by 0 zeros (even over infinities and NaN), by 1 copies
// -----------------------------------

#define MUL_C_BODY                \
  CONSTANT_POINTER_CHECKS;        \
  if (IsZero(val)) SHORTCUT_ZERO; \
  if (IsOne(val)) SHORTCUT_COPY;  \
  NUMERIX_CHECK_STATUS(Kernel::MulC(src, val, dst, len))

// The zero test comes before the one test. Since the two exclude each other, only the kernel path
// sees any other value, including NaN.
void MulC(const float* src, float val, float* dst, unsigned int len) {
  MUL_C_BODY;
}
void MulC(const double* src, double val, double* dst, unsigned int len) {
  MUL_C_BODY;
}
void MulC(const cf* src, cf val, cf* dst, unsigned int len) {
  MUL_C_BODY;
}
void MulC(const cd* src, cd val, cd* dst, unsigned int len) {
  MUL_C_BODY;
}
// By 1 the 16-bit patterns are copied (NaN payloads included).
void MulC(const half* src, float val, half* dst, unsigned int len) {
  MUL_C_BODY;
}

// Complex half: by 1 in place nothing; out of place the loop runs (x * 1 is x for every half).
#define MUL_C_COMPLEX_HALF_BODY         \
  CONSTANT_POINTER_CHECKS;              \
  if (IsZero(val)) SHORTCUT_ZERO;       \
  if (IsOne(val) && src == dst) return; \
  NUMERIX_CHECK_STATUS(Kernel::MulC(src, val, dst, len))

// For a float constant IsZero and IsOne use the real forms. For a complex float constant both
// parts are tested.
void MulC(const ch* src, float val, ch* dst, unsigned int len) {
  MUL_C_COMPLEX_HALF_BODY;
}
void MulC(const ch* src, cf val, ch* dst, unsigned int len) {
  MUL_C_COMPLEX_HALF_BODY;
}

// An empty source leaves dst empty, and the pointer form is not called.
void MulC(const std::vector<float>& src, float val, std::vector<float>& dst) {
  CONSTANT_VECTOR_BODY(MulC);
}
void MulC(const std::vector<double>& src, double val, std::vector<double>& dst) {
  CONSTANT_VECTOR_BODY(MulC);
}
void MulC(const std::vector<cf>& src, cf val, std::vector<cf>& dst) {
  CONSTANT_VECTOR_BODY(MulC);
}
void MulC(const std::vector<cd>& src, cd val, std::vector<cd>& dst) {
  CONSTANT_VECTOR_BODY(MulC);
}
void MulC(const std::vector<half>& src, float val, std::vector<half>& dst) {
  CONSTANT_VECTOR_BODY(MulC);
}
void MulC(const std::vector<ch>& src, cf val, std::vector<ch>& dst) {
  CONSTANT_VECTOR_BODY(MulC);
}

// ---- DivC: by 1 copies, by 0 the kernel refuses (Math::Ipp::Exception)
// ---------------------------------

#define DIV_C_BODY               \
  CONSTANT_POINTER_CHECKS;       \
  if (IsOne(val)) SHORTCUT_COPY; \
  NUMERIX_CHECK_STATUS(Kernel::DivC(src, val, dst, len))

// Only 1 is a shortcut. A zero val reaches Kernel::DivC, and whatever status it reports is raised
// by NUMERIX_CHECK_STATUS.
void DivC(const double* src, double val, double* dst, unsigned int len) {
  DIV_C_BODY;
}
void DivC(const cd* src, cd val, cd* dst, unsigned int len) {
  DIV_C_BODY;
}
void DivC(const std::vector<double>& src, double val, std::vector<double>& dst) {
  CONSTANT_VECTOR_BODY(DivC);
}
void DivC(const std::vector<cd>& src, cd val, std::vector<cd>& dst) {
  CONSTANT_VECTOR_BODY(DivC);
}

// ---- DivCRev: a zero numerator fills zeros (also over zero elements)
// -----------------------------------

#define DIV_C_REV_BODY            \
  CONSTANT_POINTER_CHECKS;        \
  if (IsZero(val)) SHORTCUT_ZERO; \
  NUMERIX_CHECK_STATUS(Kernel::DivCRev(src, val, dst, len))

// The constant is the numerator: dst = val / src, so val 2 over src [4, 0.5] gives [0.5, 4]. With
// val 0 the zero shortcut runs before the kernel sees any zero element.
void DivCRev(const double* src, double val, double* dst, unsigned int len) {
  DIV_C_REV_BODY;
}
void DivCRev(const cd* src, cd val, cd* dst, unsigned int len) {
  DIV_C_REV_BODY;
}
void DivCRev(const std::vector<double>& src, double val, std::vector<double>& dst) {
  CONSTANT_VECTOR_BODY(DivCRev);
}
void DivCRev(const std::vector<cd>& src, cd val, std::vector<cd>& dst) {
  CONSTANT_VECTOR_BODY(DivCRev);
}

// ---- AndC, OrC: pointers checked before the length
// ---------------------------------------------------

#define BITWISE_C_BODY(isAnd)                          \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_RETURN_IF_EMPTY(len);                        \
  NUMERIX_CHECK_STATUS(Kernel::BitwiseC<isAnd>(src, val, dst, len))

// The template argument picks the operation: true for AND, false for OR. Unlike the other constant
// forms, the pointers are checked before the length.
void AndC(const double* src, double val, double* dst, unsigned int len) {
  BITWISE_C_BODY(true);
}
// The same body as AndC with the OR operation, so null pointers throw even when len is 0.
void OrC(const double* src, double val, double* dst, unsigned int len) {
  BITWISE_C_BODY(false);
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef ADD_SUB_C_BODY
#undef BITWISE_C_BODY
#undef CONSTANT_POINTER_CHECKS
#undef CONSTANT_VECTOR_BODY
#undef DIV_C_BODY
#undef DIV_C_REV_BODY
#undef MUL_C_BODY
#undef MUL_C_COMPLEX_HALF_BODY
#undef SHORTCUT_COPY
#undef SHORTCUT_ZERO
#undef SUB_C_REV_BODY
#undef TWO_SOURCE_POINTER_BODY
#undef TWO_SOURCE_VECTOR_BODY
