#pragma once
// The argument checks and throws shared by the public functions of the library.
//
// Every throw records the public function's full signature, the source file and the line, so the
// checks are macros that expand inside the public function; the throwing itself is out of line.
//
// Order of a pointer form:   NUMERIX_RETURN_IF_EMPTY(len);            // nothing is checked for 0
//                            NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);
//                            ... shortcuts (src == dst and the like) ...
//                            NUMERIX_CHECK_STATUS(Kernel::Something(src, dst, len));
// Order of a vector form:    NUMERIX_CHECK_SAME_SIZE(src1, src2);     // two sources
//                            dst.resize(src.size());
//                            if (!src.empty()) PointerForm(src.data(), dst.data(),
//                            NUMERIX_LEN(src.size()));

#include "kernel.h"

#include <quarn/math/exception.h>

#include <boost/assert/source_location.hpp>
#include <boost/current_function.hpp>
#include <boost/throw_exception.hpp>

#include <cstddef>
#include <limits>
#include <stdexcept>

namespace Quarn::Math::Detail {

// The fixed texts of std::invalid_argument. A new member with other parameter names follows the
// pattern "The " + names joined by " or " + " pointer is null".
namespace Text {
inline constexpr char kSrcDstNull[] = "The src or dst pointer is null";
inline constexpr char kSrc1Src2DstNull[] = "The src1 or src2 or dst pointer is null";
inline constexpr char kSrc1Src2NotSameSize[] = "The src1 and src2 are not same size";
inline constexpr char kDstNull[] = "The dst pointer is null";
inline constexpr char kSrcNull[] = "The src pointer is null";
inline constexpr char kSrc1Null[] = "The src1 pointer is null";
inline constexpr char kSrc2Null[] = "The src2 pointer is null";
inline constexpr char kSrc1Src2Null[] = "The src1 or src2 pointer is null";
inline constexpr char kSizeSrc1Src2Different[] = "The size of src1 and src2 is different";
inline constexpr char kSizeSrc1DstDifferent[] = "The size of src1 and dst is different";
inline constexpr char kSrcReSrcImDstNull[] = "The srcRe or srcIm or dst pointer is null";
inline constexpr char kSrcReDstNull[] = "The srcRe or dst pointer is null";
inline constexpr char kSrcReSrcImNotSameSize[] = "The srcRe and srcIm are not same size";
inline constexpr char kSrcDstReNull[] = "The src or dstRe pointer is null";
inline constexpr char kSrcDstImNull[] = "The src or dstIm pointer is null";
inline constexpr char kSrcDstReDstImNull[] = "The src or dstRe or dstIm pointer is null";
inline constexpr char kSrcReSrcImDstMagnDstPhasNull[] =
    "The srcRe or srcIm or dstMagn or dstPhas pointer is null";
inline constexpr char kSrcDstMagnDstPhasNull[] = "The src or dstMagn or dstPhas pointer is null";
inline constexpr char kSrcMagnSrcPhasDstReDstImNull[] =
    "The srcMagn or srcPhas or dstRe or dstIm pointer is null";
inline constexpr char kSrcMagnSrcPhasDstNull[] = "The srcMagn or srcPhas or dst pointer is null";
inline constexpr char kSrcMagnSrcPhasNotSameSize[] = "The srcMagn and srcPhas are not same size";
inline constexpr char kSrcDstSamePointer[] = "The src and dst are the same pointer";
inline constexpr char kSrc1Src2SizeZero[] = "The src1 or src2 size is equal 0";
inline constexpr char kDstSizeTooSmall[] = "The dst size is too small";
inline constexpr char kSrcDstSizeZero[] = "The src or dst size is equal 0";
inline constexpr char kSrcSizeZero[] = "The src size is equal 0";
inline constexpr char kSrc1Src2DstSizeZero[] = "The src1 or src2 or dst size is equal 0";
inline constexpr char kSrc1Src2Empty[] = "The src1 or src2 is empty";
inline constexpr char kSeedNull[] = "The seed pointer is null";
inline constexpr char kSingularity[] = "Sigularity!";
// Guards of the library's own (where reading or writing past an array would follow otherwise).
inline constexpr char kCountAboveSrcSize[] = "The count is greater than the src size";
inline constexpr char kSizeTooLarge[] = "The size is too large";
inline constexpr char kDetectionTypeInvalid[] = "The detection type is invalid";
}  // namespace Text

// Out of line (one copy per binary) and cold: the checks stay a compare and a branch.
[[noreturn, gnu::noinline, gnu::cold]] inline void ThrowInvalidArgument(
    const char* text, const boost::source_location& where) {
  boost::throw_exception(std::invalid_argument(text), where);
}

[[noreturn, gnu::noinline, gnu::cold]] inline void ThrowStatus(
    int status, const boost::source_location& where) {
  boost::throw_exception(Ipp::Exception(status), where);
}

// A vector's size as the 32-bit element count of a pointer form.
inline unsigned int CheckedLen(std::size_t size, const boost::source_location& where) {
  if (size > std::numeric_limits<unsigned int>::max()) [[unlikely]]
    ThrowInvalidArgument(Text::kSizeTooLarge, where);
  return static_cast<unsigned int>(size);
}

}  // namespace Quarn::Math::Detail

// Where a throw happens: the enclosing function's signature, file and line.
#define NUMERIX_HERE ::boost::source_location(__FILE__, __LINE__, BOOST_CURRENT_FUNCTION)

#define NUMERIX_THROW_INVALID(text) \
  ::Quarn::Math::Detail::ThrowInvalidArgument((text), NUMERIX_HERE)

#define NUMERIX_REQUIRE(condition, text) \
  do {                                   \
    if (!(condition)) [[unlikely]]       \
      NUMERIX_THROW_INVALID(text);       \
  } while (false)

// A pointer form returns at once for a length of 0, without looking at its pointers.
#define NUMERIX_RETURN_IF_EMPTY(len, ...) \
  do {                                    \
    if ((len) == 0) return __VA_ARGS__;   \
  } while (false)

#define NUMERIX_CHECK_NOT_NULL(text, ...) \
  NUMERIX_REQUIRE(!::Quarn::Math::Kernel::AnyNull(__VA_ARGS__), text)

#define NUMERIX_CHECK_SAME_SIZE(a, b) \
  NUMERIX_REQUIRE((a).size() == (b).size(), ::Quarn::Math::Detail::Text::kSrc1Src2NotSameSize)

// A negative kernel status becomes Math::Ipp::Exception; warnings (> 0) are ignored.
#define NUMERIX_CHECK_STATUS(expr)                                     \
  do {                                                                 \
    const int numerixStatus = (expr);                                  \
    if (numerixStatus < 0) [[unlikely]]                                \
      ::Quarn::Math::Detail::ThrowStatus(numerixStatus, NUMERIX_HERE); \
  } while (false)

// A vector's size as a pointer form's element count (throws "The size is too large" above 2^32-1).
#define NUMERIX_LEN(size) ::Quarn::Math::Detail::CheckedLen((size), NUMERIX_HERE)
