// Conversions between element types. Every overload is one pass of a kernel over the caller's
// arrays: two-step conversions (through float) are fused per element, which gives the same
// results as converting the whole array twice, without a scratch array.

#include "checks.h"
#include "kernel.h"

#include <quarn/math/convert.h>
#include <quarn/math/copy.h>

namespace Quarn::Math {

using half_float::half;
namespace Text = Detail::Text;

// A macro so that every throw records the overload's own signature.
#define CONVERT_BODY                                   \
  NUMERIX_RETURN_IF_EMPTY(len);                        \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_CHECK_STATUS(Kernel::Convert(src, dst, len))

// CONVERT_BODY checks in a fixed order. A zero len returns first, so len 0 is accepted even with
// null pointers. Then both pointers must be non-null. Only then does Kernel::Convert run, its
// overload picked by the src and dst element types, and any non-success status it returns is
// raised through NUMERIX_CHECK_STATUS.
void Convert(const signed char* src, short* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const signed char* src, float* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const signed char* src, double* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const unsigned char* src, float* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const unsigned char* src, double* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const short* src, int* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const short* src, float* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const short* src, double* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const unsigned short* src, float* dst, unsigned int len) {
  CONVERT_BODY;
}
// The int to short direction narrows; how an out-of-range value lands in dst is decided inside
// Kernel::Convert, not here.
void Convert(const int* src, short* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const int* src, float* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const int* src, double* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const float* src, int* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const float* src, double* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const float* src, half* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const double* src, int* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const double* src, float* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const double* src, half* dst, unsigned int len) {
  CONVERT_BODY;
}
// The complex overloads convert real and imaginary parts in one kernel call, and len counts
// complex elements, not scalars.
void Convert(const std::complex<float>* src, std::complex<double>* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const std::complex<double>* src, std::complex<float>* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const std::complex<double>* src, std::complex<half>* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const std::complex<half>* src, std::complex<float>* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const std::complex<half>* src, std::complex<double>* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const half* src, int* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const half* src, float* dst, unsigned int len) {
  CONVERT_BODY;
}
void Convert(const half* src, double* dst, unsigned int len) {
  CONVERT_BODY;
}

// Same type: a copy (nothing when src is dst), after this function's own check.
#define CONVERT_COPY_BODY                              \
  NUMERIX_RETURN_IF_EMPTY(len);                        \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  Copy(src, dst, len)

// Unlike the overloads above, these go to Copy, which returns when src == dst, so converting an
// array onto itself does no work. Copy's own empty and null checks repeat the ones made here and
// so never fire.
void Convert(const float* src, float* dst, unsigned int len) {
  CONVERT_COPY_BODY;
}
void Convert(const double* src, double* dst, unsigned int len) {
  CONVERT_COPY_BODY;
}
void Convert(const half* src, half* dst, unsigned int len) {
  CONVERT_COPY_BODY;
}

// Real to complex has its own kernel, Kernel::RealToComplex, so it is spelled out rather than
// taken from CONVERT_BODY. The order of checks is the same: empty length, then null pointers, then
// the kernel's status.
void Convert(const double* src, std::complex<double>* dst, unsigned int len) {
  NUMERIX_RETURN_IF_EMPTY(len);
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);
  NUMERIX_CHECK_STATUS(Kernel::RealToComplex(src, dst, len));
}

// dst is resized to src.size() before its data() is taken, so the pointer overload always has
// room. An empty src gives len 0, which that overload accepts before checking data() for null.
// NUMERIX_LEN turns the size into the unsigned int length the pointer overloads take.
#define CONVERT_VECTOR_BODY \
  dst.resize(src.size());   \
  Convert(src.data(), dst.data(), NUMERIX_LEN(src.size()))

void Convert(const std::vector<float>& src, std::vector<double>& dst) {
  CONVERT_VECTOR_BODY;
}
// With one vector as both arguments, resize leaves its size as it is and the same-type path
// reaches Copy's src == dst return, so the values stay as they were.
void Convert(const std::vector<double>& src, std::vector<double>& dst) {
  CONVERT_VECTOR_BODY;
}
void Convert(const std::vector<double>& src, std::vector<float>& dst) {
  CONVERT_VECTOR_BODY;
}
void Convert(const std::vector<double>& src, std::vector<std::complex<double>>& dst) {
  CONVERT_VECTOR_BODY;
}
void Convert(const std::vector<double>& src, std::vector<half>& dst) {
  CONVERT_VECTOR_BODY;
}
void Convert(const std::vector<std::complex<half>>& src, std::vector<std::complex<float>>& dst) {
  CONVERT_VECTOR_BODY;
}
void Convert(const std::vector<std::complex<half>>& src, std::vector<std::complex<double>>& dst) {
  CONVERT_VECTOR_BODY;
}
void Convert(const std::vector<half>& src, std::vector<float>& dst) {
  CONVERT_VECTOR_BODY;
}
void Convert(const std::vector<half>& src, std::vector<double>& dst) {
  CONVERT_VECTOR_BODY;
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef CONVERT_BODY
#undef CONVERT_COPY_BODY
#undef CONVERT_VECTOR_BODY
