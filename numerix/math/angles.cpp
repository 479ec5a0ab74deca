// Angles, IEEE 754 split and unite, phase unwrap.

#include "checks.h"
#include "kernel.h"
#include "kernel_angles.h"

#include <quarn/math/angles.h>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

// Multiplying by pi / 180 through Kernel::Scale turns degrees into radians: 180 gives pi, and 90
// gives about 1.5707963.
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
// The float forms have their own constants, pi / 180 and 180 / pi rounded to float, so
// Kernel::Scale gets a factor of the element type.
constexpr float kDegToRadF = 0.0174532924f;
constexpr float kRadToDegF = 57.2957802f;

}  // namespace

// ---- degrees and radians
// -------------------------------------------------------------------------

#define ANGLE_POINTER_PROLOGUE  \
  NUMERIX_RETURN_IF_EMPTY(len); \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst)

// The vector forms resize dst to the source size before anything else, so an empty source leaves
// dst empty. They call the pointer overload of the same name only when there is data to process.
#define ANGLE_VECTOR_BODY(function) \
  dst.resize(src.size());           \
  if (!src.empty()) function(src.data(), dst.data(), NUMERIX_LEN(src.size()))

// A length of 0 returns before the null check, so null pointers with len 0 are accepted. Any
// status the kernel reports goes through NUMERIX_CHECK_STATUS.
#define NORMALIZE_POINTER_BODY \
  ANGLE_POINTER_PROLOGUE;      \
  NUMERIX_CHECK_STATUS(Kernel::NormalizeDegree(src, dst, len))

void NormalizeDegree(const float* src, float* dst, unsigned int len) {
  NORMALIZE_POINTER_BODY;
}
void NormalizeDegree(const double* src, double* dst, unsigned int len) {
  NORMALIZE_POINTER_BODY;
}
void NormalizeDegree(const std::vector<float>& src, std::vector<float>& dst) {
  ANGLE_VECTOR_BODY(NormalizeDegree);
}
void NormalizeDegree(const std::vector<double>& src, std::vector<double>& dst) {
  ANGLE_VECTOR_BODY(NormalizeDegree);
}

// dst = src * factor for each element, with the same order of checks as the normalize forms (empty
// first, then nulls).
#define SCALE_POINTER_BODY(factor) \
  ANGLE_POINTER_PROLOGUE;          \
  NUMERIX_CHECK_STATUS(Kernel::Scale(src, factor, dst, len))

void DegreeToRadian(const float* src, float* dst, unsigned int len) {
  SCALE_POINTER_BODY(kDegToRadF);
}
void DegreeToRadian(const double* src, double* dst, unsigned int len) {
  SCALE_POINTER_BODY(kDegToRad);
}
void DegreeToRadian(const std::vector<float>& src, std::vector<float>& dst) {
  ANGLE_VECTOR_BODY(DegreeToRadian);
}
void DegreeToRadian(const std::vector<double>& src, std::vector<double>& dst) {
  ANGLE_VECTOR_BODY(DegreeToRadian);
}

void RadianToDegree(const float* src, float* dst, unsigned int len) {
  SCALE_POINTER_BODY(kRadToDegF);
}
void RadianToDegree(const double* src, double* dst, unsigned int len) {
  SCALE_POINTER_BODY(kRadToDeg);
}
void RadianToDegree(const std::vector<float>& src, std::vector<float>& dst) {
  ANGLE_VECTOR_BODY(RadianToDegree);
}
void RadianToDegree(const std::vector<double>& src, std::vector<double>& dst) {
  ANGLE_VECTOR_BODY(RadianToDegree);
}

// ---- IEEE 754 split and unite
// --------------------------------------------------------------------

// The pointers are checked first, whatever len is.
#define SPLIT_BODY                                                          \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, sign, exponent, mantissa); \
  NUMERIX_RETURN_IF_EMPTY(len);                                             \
  NUMERIX_CHECK_STATUS(Kernel::SplitReal(src, sign, exponent, mantissa, len))

// Unlike the angle and unwrap forms, a null pointer throws even when len is 0, because the pointer
// check comes first.
void SplitReal32(const float* src, unsigned char* sign, unsigned char* exponent,
                 unsigned int* mantissa, unsigned int len) {
  SPLIT_BODY;
}
// The double form needs wider outputs, since IEEE 754 doubles have an 11-bit exponent and a 52-bit
// mantissa. The float form fits in bytes and a 32-bit word.
void SplitReal64(const double* src, unsigned char* sign, unsigned short* exponent,
                 std::uint64_t* mantissa, unsigned int len) {
  SPLIT_BODY;
}

// The element type is given to Kernel::UniteReal explicitly, so the float and double kernels are
// chosen by T rather than by the argument types alone.
#define UNITE_BODY(T)                                                       \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, sign, exponent, mantissa, dst); \
  NUMERIX_RETURN_IF_EMPTY(len);                                             \
  NUMERIX_CHECK_STATUS(Kernel::UniteReal<T>(sign, exponent, mantissa, dst, len))

void UniteReal32(unsigned char* sign, unsigned char* exponent, unsigned int* mantissa,
                 unsigned int len, float* dst) {
  UNITE_BODY(float);
}
void UniteReal64(unsigned char* sign, unsigned short* exponent, std::uint64_t* mantissa,
                 unsigned int len, double* dst) {
  UNITE_BODY(double);
}

// ---- phase unwrap
// --------------------------------------------------------------------------------

// The vector forms' tolerance; it takes no part in the computation.
#define UNWRAP_POINTER_BODY                            \
  static_cast<void>(tolerance);                        \
  NUMERIX_RETURN_IF_EMPTY(len);                        \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_CHECK_STATUS(Kernel::Unwrap(src, dst, len))

// len 0 returns before the null check, so an empty call with null pointers is accepted.
void Unwrap(const float* src, float* dst, unsigned int len, float tolerance) {
  UNWRAP_POINTER_BODY;
}
void Unwrap(const double* src, double* dst, unsigned int len, double tolerance) {
  UNWRAP_POINTER_BODY;
}

// The tolerance passed here reaches the pointer form, which discards it, so 0.1 does not change
// the result.
#define UNWRAP_VECTOR_BODY(tolerance) \
  dst.resize(src.size());             \
  if (!src.empty()) Unwrap(src.data(), dst.data(), NUMERIX_LEN(src.size()), tolerance)

// dst is resized to the source size first, so an empty source gives an empty dst.
void Unwrap(const std::vector<float>& src, std::vector<float>& dst) {
  UNWRAP_VECTOR_BODY(0.1f);
}
void Unwrap(const std::vector<double>& src, std::vector<double>& dst) {
  UNWRAP_VECTOR_BODY(0.1);
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef ANGLE_POINTER_PROLOGUE
#undef ANGLE_VECTOR_BODY
#undef NORMALIZE_POINTER_BODY
#undef SCALE_POINTER_BODY
#undef SPLIT_BODY
#undef UNITE_BODY
#undef UNWRAP_POINTER_BODY
#undef UNWRAP_VECTOR_BODY
