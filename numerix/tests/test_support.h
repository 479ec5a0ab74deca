#pragma once
// Helpers shared by the numerix tests: the fixed argument texts, argument-error and status
// expectations, bit-exact comparison and misaligned buffers.

#include <quarn/math/exception.h>

#include <boost/exception/get_error_info.hpp>
#include <boost/throw_exception.hpp>

#include <gtest/gtest.h>

#include <complex>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace NumerixTest {

// The library's fixed argument texts, written out here rather than taken from the library, so that
// a changed text fails the tests.
namespace Text {
inline constexpr char kSrcDstNull[] = "The src or dst pointer is null";
inline constexpr char kSrc1Src2DstNull[] = "The src1 or src2 or dst pointer is null";
inline constexpr char kSrcNull[] = "The src pointer is null";
inline constexpr char kDstNull[] = "The dst pointer is null";
inline constexpr char kSrc1Src2Null[] = "The src1 or src2 pointer is null";
inline constexpr char kNotSameSize[] = "The src1 and src2 are not same size";
inline constexpr char kReImDstNull[] = "The srcRe or srcIm or dst pointer is null";
inline constexpr char kReImNotSameSize[] = "The srcRe and srcIm are not same size";
inline constexpr char kSamePointer[] = "The src and dst are the same pointer";
inline constexpr char kSrcDstSizeZero[] = "The src or dst size is equal 0";
inline constexpr char kSrcSizeZero[] = "The src size is equal 0";
inline constexpr char kSrc1Src2DstSizeZero[] = "The src1 or src2 or dst size is equal 0";
inline constexpr char kSrc1Src2Empty[] = "The src1 or src2 is empty";
inline constexpr char kSrc1Src2SizeZero[] = "The src1 or src2 size is equal 0";
inline constexpr char kDstSizeTooSmall[] = "The dst size is too small";
}  // namespace Text

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// a and b hold the same bytes (tells -0 from 0 and one NaN from another).
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// f() throws std::invalid_argument with exactly this text, carrying the throwing function.
template <class F>
void ExpectInvalidArgument(F&& f, const std::string& text) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected \"" << text << "\"";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), text);
    const auto* boostInfo = dynamic_cast<const boost::exception*>(&e);
    ASSERT_NE(boostInfo, nullptr) << "thrown without function, file and line";
    EXPECT_NE(boost::get_error_info<boost::throw_function>(*boostInfo), nullptr);
    EXPECT_NE(boost::get_error_info<boost::throw_line>(*boostInfo), nullptr);
  }
}

// f() throws Math::Ipp::Exception with this status, carrying the throwing function.
template <class F>
void ExpectStatus(F&& f, int status) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected status " << status;
  } catch (const Quarn::Math::Ipp::Exception& e) {
    EXPECT_EQ(e.GetStatus(), status);
    EXPECT_NE(boost::get_error_info<boost::throw_function>(e), nullptr);
  }
}

// An array of n elements starting offset elements into its storage, so that the start is not
// aligned to a vector register; guard elements on both sides hold a marker.
template <class T>
class Buffer {
 public:
  Buffer(std::size_t n, std::size_t offset, T marker = T())
      : storage_(n + offset + kGuard, marker), offset_(offset), size_(n), marker_(marker) {}
  T* data() { return storage_.data() + offset_; }
  const T* data() const { return storage_.data() + offset_; }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }
  // The marker is still in front of and behind the array (compared as bytes).
  bool GuardsIntact() const {
    for (std::size_t i = 0; i < offset_; ++i)
      if (!SameBytes(storage_[i], marker_)) return false;
    for (std::size_t i = offset_ + size_; i < storage_.size(); ++i)
      if (!SameBytes(storage_[i], marker_)) return false;
    return true;
  }

 private:
  static constexpr std::size_t kGuard = 4;
  static bool SameBytes(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
  std::vector<T> storage_;
  std::size_t offset_;
  std::size_t size_;
  T marker_;
};

// Complex values from consecutive pairs of reals: (parts[0], parts[1]), (parts[2], parts[3]), ...
template <class T>
std::vector<std::complex<T>> Paired(const std::vector<T>& parts) {
  std::vector<std::complex<T>> v(parts.size() / 2);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::complex<T>(parts[2 * i], parts[2 * i + 1]);
  return v;
}

// The lengths every differential test runs over: all short ones (every vector remainder), a few
// longer ones that are not multiples of a vector width.
inline std::vector<std::size_t> TestSizes() {
  std::vector<std::size_t> sizes;
  for (std::size_t n = 0; n <= 33; ++n) sizes.push_back(n);
  sizes.insert(sizes.end(), {4000, 6145, 13334});
  return sizes;
}

}  // namespace NumerixTest
