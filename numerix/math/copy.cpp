// Copy, move, fill, clear and reverse.

#include "checks.h"
#include "kernel.h"

#include <quarn/math/copy.h>

#include <boost/numeric/ublas/matrix.hpp>

namespace Quarn::Math {

using half_float::half;
namespace Text = Detail::Text;
namespace ublas = boost::numeric::ublas;

// The bodies are macros so that every throw records the overload's own signature.

#define COPY_POINTER_BODY                              \
  NUMERIX_RETURN_IF_EMPTY(len);                        \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  if (src == dst) return;                              \
  NUMERIX_CHECK_STATUS(Kernel::Copy(src, dst, len))

// COPY_POINTER_BODY returns on a zero len before the null check, then requires both pointers. It
// skips the kernel when src and dst are the same address, since a copy onto itself changes
// nothing. Any other pair, overlapping or not, is passed to Kernel::Copy, whose status
// NUMERIX_CHECK_STATUS raises.
void Copy(const unsigned char* src, unsigned char* dst, unsigned int len) {
  COPY_POINTER_BODY;
}
void Copy(const unsigned short* src, unsigned short* dst, unsigned int len) {
  COPY_POINTER_BODY;
}
void Copy(const int* src, int* dst, unsigned int len) {
  COPY_POINTER_BODY;
}
void Copy(const unsigned int* src, unsigned int* dst, unsigned int len) {
  COPY_POINTER_BODY;
}
void Copy(const std::int64_t* src, std::int64_t* dst, unsigned int len) {
  COPY_POINTER_BODY;
}
void Copy(const std::uint64_t* src, std::uint64_t* dst, unsigned int len) {
  COPY_POINTER_BODY;
}
void Copy(const float* src, float* dst, unsigned int len) {
  COPY_POINTER_BODY;
}
void Copy(const double* src, double* dst, unsigned int len) {
  COPY_POINTER_BODY;
}
void Copy(const half* src, half* dst, unsigned int len) {
  COPY_POINTER_BODY;
}
void Copy(const std::complex<float>* src, std::complex<float>* dst, unsigned int len) {
  COPY_POINTER_BODY;
}
void Copy(const std::complex<double>* src, std::complex<double>* dst, unsigned int len) {
  COPY_POINTER_BODY;
}
void Copy(const std::complex<half>* src, std::complex<half>* dst, unsigned int len) {
  COPY_POINTER_BODY;
}

// COPY_VECTOR_BODY resizes dst only when the sizes differ, then copies src.size() elements.
// Example: src of 3 and dst of 5 gives a dst of 3 holding src's values. An empty src empties dst
// and returns before data() is used. The same vector as src and dst keeps its size and stops at
// the pointer overload's src == dst return.
#define COPY_VECTOR_BODY                                \
  if (dst.size() != src.size()) dst.resize(src.size()); \
  if (src.empty()) return;                              \
  Copy(src.data(), dst.data(), NUMERIX_LEN(src.size()))

void Copy(const std::vector<unsigned short>& src, std::vector<unsigned short>& dst) {
  COPY_VECTOR_BODY;
}
void Copy(const std::vector<int>& src, std::vector<int>& dst) {
  COPY_VECTOR_BODY;
}
void Copy(const std::vector<unsigned int>& src, std::vector<unsigned int>& dst) {
  COPY_VECTOR_BODY;
}
void Copy(const std::vector<std::int64_t>& src, std::vector<std::int64_t>& dst) {
  COPY_VECTOR_BODY;
}
void Copy(const std::vector<std::uint64_t>& src, std::vector<std::uint64_t>& dst) {
  COPY_VECTOR_BODY;
}
void Copy(const std::vector<float>& src, std::vector<float>& dst) {
  COPY_VECTOR_BODY;
}
void Copy(const std::vector<double>& src, std::vector<double>& dst) {
  COPY_VECTOR_BODY;
}
void Copy(const std::vector<half>& src, std::vector<half>& dst) {
  COPY_VECTOR_BODY;
}
void Copy(const std::vector<std::complex<float>>& src, std::vector<std::complex<float>>& dst) {
  COPY_VECTOR_BODY;
}
void Copy(const std::vector<std::complex<double>>& src, std::vector<std::complex<double>>& dst) {
  COPY_VECTOR_BODY;
}
void Copy(const std::vector<std::complex<half>>& src, std::vector<std::complex<half>>& dst) {
  COPY_VECTOR_BODY;
}

// Reading count elements of a shorter src would read past its end: refuse before dst is touched.
// An empty src keeps the text it always had (its data pointer is null).
#define COPY_CHECK_COUNT                              \
  if (count > src.size()) [[unlikely]] {              \
    NUMERIX_REQUIRE(!src.empty(), Text::kSrcDstNull); \
    NUMERIX_THROW_INVALID(Text::kCountAboveSrcSize);  \
  }

// Integer element types: count 0 leaves dst as it was.
#define COPY_COUNT_INTEGER_BODY               \
  if (count == 0) return;                     \
  COPY_CHECK_COUNT                            \
  if (dst.size() != count) dst.resize(count); \
  Copy(src.data(), dst.data(), count)

// Floating-point element types: dst is sized to count first, so count 0 empties it.
#define COPY_COUNT_FLOATING_BODY \
  COPY_CHECK_COUNT               \
  dst.resize(count);             \
  if (count != 0) Copy(src.data(), dst.data(), count)

// COPY_COUNT_INTEGER_BODY tests count 0 before anything else, so an empty src with count 0 throws
// nothing. A count above src.size() throws before dst is resized. Otherwise dst is resized to
// count and the first count elements of src are copied. Example: src of 4, count 3 and dst of 10
// gives a dst of 3 holding src[0] to src[2].
void Copy(const std::vector<unsigned short>& src, unsigned int count,
          std::vector<unsigned short>& dst) {
  COPY_COUNT_INTEGER_BODY;
}
void Copy(const std::vector<int>& src, unsigned int count, std::vector<int>& dst) {
  COPY_COUNT_INTEGER_BODY;
}
void Copy(const std::vector<unsigned int>& src, unsigned int count,
          std::vector<unsigned int>& dst) {
  COPY_COUNT_INTEGER_BODY;
}
void Copy(const std::vector<std::int64_t>& src, unsigned int count,
          std::vector<std::int64_t>& dst) {
  COPY_COUNT_INTEGER_BODY;
}
void Copy(const std::vector<std::uint64_t>& src, unsigned int count,
          std::vector<std::uint64_t>& dst) {
  COPY_COUNT_INTEGER_BODY;
}
// The count check comes before the resize, so a throw leaves dst at its old size. With the same
// vector as src and dst and a count below its size, resize shrinks it to its first count values,
// and Copy then sees src == dst and returns.
void Copy(const std::vector<float>& src, unsigned int count, std::vector<float>& dst) {
  COPY_COUNT_FLOATING_BODY;
}
void Copy(const std::vector<double>& src, unsigned int count, std::vector<double>& dst) {
  COPY_COUNT_FLOATING_BODY;
}
void Copy(const std::vector<half>& src, unsigned int count, std::vector<half>& dst) {
  COPY_COUNT_FLOATING_BODY;
}
void Copy(const std::vector<std::complex<float>>& src, unsigned int count,
          std::vector<std::complex<float>>& dst) {
  COPY_COUNT_FLOATING_BODY;
}
void Copy(const std::vector<std::complex<double>>& src, unsigned int count,
          std::vector<std::complex<double>>& dst) {
  COPY_COUNT_FLOATING_BODY;
}
void Copy(const std::vector<std::complex<half>>& src, unsigned int count,
          std::vector<std::complex<half>>& dst) {
  COPY_COUNT_FLOATING_BODY;
}

// uBLAS keeps a matrix in one contiguous row-major array; resize keeps what fits.
#define COPY_MATRIX_BODY                            \
  dst.resize(src.size1(), src.size2());             \
  if (src.size1() == 0 || src.size2() == 0) return; \
  Copy(&src.data()[0], &dst.data()[0], NUMERIX_LEN(src.size1() * src.size2()))

// COPY_MATRIX_BODY gives dst src's shape, then copies size1 * size2 elements from the start of
// each matrix's storage array. Example: a 2 x 3 src copies 6 elements. A matrix with zero rows or
// columns returns after the resize, so dst takes that empty shape.
void Copy(const ublas::matrix<float>& src, ublas::matrix<float>& dst) {
  COPY_MATRIX_BODY;
}
void Copy(const ublas::matrix<double>& src, ublas::matrix<double>& dst) {
  COPY_MATRIX_BODY;
}
void Copy(const ublas::matrix<half>& src, ublas::matrix<half>& dst) {
  COPY_MATRIX_BODY;
}

// MOVE_BODY has the same checks and the same src == dst return as COPY_POINTER_BODY and differs
// only in calling Kernel::Move. It is provided for float, double and the two complex types.
#define MOVE_BODY                                      \
  NUMERIX_RETURN_IF_EMPTY(len);                        \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  if (src == dst) return;                              \
  NUMERIX_CHECK_STATUS(Kernel::Move(src, dst, len))

void Move(const float* src, float* dst, unsigned int len) {
  MOVE_BODY;
}
void Move(const double* src, double* dst, unsigned int len) {
  MOVE_BODY;
}
void Move(const std::complex<float>* src, std::complex<float>* dst, unsigned int len) {
  MOVE_BODY;
}
void Move(const std::complex<double>* src, std::complex<double>* dst, unsigned int len) {
  MOVE_BODY;
}

// SET_POINTER_BODY checks only dst, with its own text kDstNull, and a zero len returns first even
// when dst is null. Kernel::Set takes value before dst, the reverse of this function's own
// parameter order.
#define SET_POINTER_BODY                       \
  NUMERIX_RETURN_IF_EMPTY(len);                \
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst); \
  NUMERIX_CHECK_STATUS(Kernel::Set(value, dst, len))

void Set(int* dst, int value, unsigned int len) {
  SET_POINTER_BODY;
}
void Set(float* dst, float value, unsigned int len) {
  SET_POINTER_BODY;
}
void Set(double* dst, double value, unsigned int len) {
  SET_POINTER_BODY;
}
void Set(std::complex<float>* dst, std::complex<float> value, unsigned int len) {
  SET_POINTER_BODY;
}
void Set(std::complex<double>* dst, std::complex<double> value, unsigned int len) {
  SET_POINTER_BODY;
}

// SET_VECTOR_BODY keeps dst's size and writes value into every element; an empty dst returns
// before data() is used.
#define SET_VECTOR_BODY \
  if (!dst.empty()) Set(dst.data(), value, NUMERIX_LEN(dst.size()))

void Set(std::vector<int>& dst, int value) {
  SET_VECTOR_BODY;
}
void Set(std::vector<float>& dst, float value) {
  SET_VECTOR_BODY;
}
void Set(std::vector<double>& dst, double value) {
  SET_VECTOR_BODY;
}
void Set(std::vector<std::complex<float>>& dst, std::complex<float> value) {
  SET_VECTOR_BODY;
}
void Set(std::vector<std::complex<double>>& dst, std::complex<double> value) {
  SET_VECTOR_BODY;
}

// SET_COUNT_BODY resizes dst to count and then fills all of it, including elements kept from
// before. Example: dst {1, 2, 3, 4, 5}, count 2 and value 7 gives {7, 7}. Count 0 leaves dst
// empty, and the pointer overload returns on the zero length before its null check.
#define SET_COUNT_BODY \
  dst.resize(count);   \
  Set(dst.data(), value, count)

void Set(std::vector<float>& dst, unsigned int count, float value) {
  SET_COUNT_BODY;
}
void Set(std::vector<double>& dst, unsigned int count, double value) {
  SET_COUNT_BODY;
}
void Set(std::vector<std::complex<float>>& dst, unsigned int count, std::complex<float> value) {
  SET_COUNT_BODY;
}
void Set(std::vector<std::complex<double>>& dst, unsigned int count, std::complex<double> value) {
  SET_COUNT_BODY;
}

// ZERO_POINTER_BODY follows SET_POINTER_BODY with Kernel::Zero in place of Kernel::Set; unlike
// Set, it also has half and complex<half> overloads.
#define ZERO_POINTER_BODY                      \
  NUMERIX_RETURN_IF_EMPTY(len);                \
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst); \
  NUMERIX_CHECK_STATUS(Kernel::Zero(dst, len))

void Zero(int* dst, unsigned int len) {
  ZERO_POINTER_BODY;
}
void Zero(float* dst, unsigned int len) {
  ZERO_POINTER_BODY;
}
void Zero(double* dst, unsigned int len) {
  ZERO_POINTER_BODY;
}
void Zero(half* dst, unsigned int len) {
  ZERO_POINTER_BODY;
}
void Zero(std::complex<float>* dst, unsigned int len) {
  ZERO_POINTER_BODY;
}
void Zero(std::complex<double>* dst, unsigned int len) {
  ZERO_POINTER_BODY;
}
void Zero(std::complex<half>* dst, unsigned int len) {
  ZERO_POINTER_BODY;
}

// Like SET_VECTOR_BODY: the size is kept, every element is cleared, and an empty dst is skipped.
#define ZERO_VECTOR_BODY \
  if (!dst.empty()) Zero(dst.data(), NUMERIX_LEN(dst.size()))

void Zero(std::vector<int>& dst) {
  ZERO_VECTOR_BODY;
}
void Zero(std::vector<float>& dst) {
  ZERO_VECTOR_BODY;
}
void Zero(std::vector<double>& dst) {
  ZERO_VECTOR_BODY;
}
void Zero(std::vector<half>& dst) {
  ZERO_VECTOR_BODY;
}
void Zero(std::vector<std::complex<float>>& dst) {
  ZERO_VECTOR_BODY;
}
void Zero(std::vector<std::complex<double>>& dst) {
  ZERO_VECTOR_BODY;
}
void Zero(std::vector<std::complex<half>>& dst) {
  ZERO_VECTOR_BODY;
}

// ZERO_COUNT_BODY works like SET_COUNT_BODY: a dst of 5 with count 2 becomes two zeros, and count
// 0 empties dst.
#define ZERO_COUNT_BODY \
  dst.resize(count);    \
  Zero(dst.data(), count)

void Zero(std::vector<float>& dst, unsigned int count) {
  ZERO_COUNT_BODY;
}
void Zero(std::vector<double>& dst, unsigned int count) {
  ZERO_COUNT_BODY;
}
void Zero(std::vector<half>& dst, unsigned int count) {
  ZERO_COUNT_BODY;
}
void Zero(std::vector<std::complex<float>>& dst, unsigned int count) {
  ZERO_COUNT_BODY;
}
void Zero(std::vector<std::complex<double>>& dst, unsigned int count) {
  ZERO_COUNT_BODY;
}
void Zero(std::vector<std::complex<half>>& dst, unsigned int count) {
  ZERO_COUNT_BODY;
}

// FLIP_POINTER_BODY has no src == dst return, unlike COPY_POINTER_BODY, because returning there
// would leave the data unreversed. An in-place call therefore still reaches Kernel::Flip.
#define FLIP_POINTER_BODY                              \
  NUMERIX_RETURN_IF_EMPTY(len);                        \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_CHECK_STATUS(Kernel::Flip(src, dst, len))

void Flip(const unsigned char* src, unsigned char* dst, unsigned int len) {
  FLIP_POINTER_BODY;
}
void Flip(const double* src, double* dst, unsigned int len) {
  FLIP_POINTER_BODY;
}
void Flip(const std::complex<double>* src, std::complex<double>* dst, unsigned int len) {
  FLIP_POINTER_BODY;
}

// FLIP_VECTOR_BODY resizes dst to src's size before reversing, so src {1, 2, 3} gives dst {3, 2,
// 1}. With one vector as both arguments its size is kept and the in-place call goes to
// Kernel::Flip. An empty src empties dst and stops there.
#define FLIP_VECTOR_BODY  \
  dst.resize(src.size()); \
  if (!src.empty()) Flip(src.data(), dst.data(), NUMERIX_LEN(src.size()))

void Flip(const std::vector<double>& src, std::vector<double>& dst) {
  FLIP_VECTOR_BODY;
}
void Flip(const std::vector<std::complex<double>>& src, std::vector<std::complex<double>>& dst) {
  FLIP_VECTOR_BODY;
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef COPY_CHECK_COUNT
#undef COPY_COUNT_FLOATING_BODY
#undef COPY_COUNT_INTEGER_BODY
#undef COPY_MATRIX_BODY
#undef COPY_POINTER_BODY
#undef COPY_VECTOR_BODY
#undef FLIP_POINTER_BODY
#undef FLIP_VECTOR_BODY
#undef MOVE_BODY
#undef SET_COUNT_BODY
#undef SET_POINTER_BODY
#undef SET_VECTOR_BODY
#undef ZERO_COUNT_BODY
#undef ZERO_POINTER_BODY
#undef ZERO_VECTOR_BODY
