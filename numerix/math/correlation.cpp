// Correlation and convolution: argument checks, the choice between the direct sum of products and
// FFTW, and the mapping of lags onto one convolution window (kernel_correlation.h).

#include "checks.h"
#include "fftw_support.h"
#include "kernel.h"
#include "kernel_arith.h"
#include "kernel_correlation.h"

#include <quarn/math/correlation.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Quarn::Math {

namespace Text = Detail::Text;
namespace Fft = Detail::Fft;

namespace {

template <class T>
struct Element {
  static constexpr std::size_t kDoubles = 1;  // doubles per element in the work arrays
  using Real = T;
};
template <class T>
struct Element<std::complex<T>> {
  static constexpr std::size_t kDoubles = 2;
  using Real = T;
};

// Cost model of the two ways, in nanoseconds on a current x86-64 core (measured with
// bench_correlation): a product of the direct loop (real, complex), and n log2 n of the three
// transforms of size n with the product of the spectra (real data; complex data twice that).
constexpr double kDirectNsPerRealProduct = 0.25;
constexpr double kDirectNsPerComplexProduct = 0.75;
constexpr double kFftNsPerNLogN = 0.55;
// The FFT is taken only when it is at least this much cheaper: the direct sums are more accurate
// (each output's error is relative to its own terms, not to the whole signal).
constexpr double kFftMargin = 2.0;
// Below this length of the shorter operand the direct loop is always taken (exact for the small
// integer data of filter polynomials, and as fast as the FFT there).
constexpr std::size_t kFftMinShortLength = 64;

// A window of the linear convolution of two prepared operands: value m - mLo is data[m - mLo] /
// divisor (complex data as pairs).
struct Window {
  const double* data;
  double divisor;
};

// Whether the FFT is cheaper for this window; n becomes its transform size.
bool PreferFft(std::size_t kDoubles, std::size_t na, std::size_t nb, std::size_t mLo,
               std::size_t width, std::size_t& n) {
  if (std::min(na, nb) < kFftMinShortLength) return false;
  n = Fft::GoodSize(na + nb - 1);
  if (n == 0) return false;
  const double products = static_cast<double>(Kernel::ConvolveWindowProducts(na, nb, mLo, width));
  const double direct =
      products * (kDoubles == 2 ? kDirectNsPerComplexProduct : kDirectNsPerRealProduct);
  const double fft = static_cast<double>(n) * std::log2(static_cast<double>(n)) * kFftNsPerNLogN *
                     static_cast<double>(kDoubles);
  return fft * kFftMargin < direct;
}

// (x * y')[mLo ... mLo + width - 1] where y' is y (convolution) or y reversed and conjugated
// (correlation), computed into buffer. Returns a status; on success window describes the result.
template <class T>
int ConvolutionWindow(const T* x, std::size_t len1, const T* y, std::size_t len2, bool correlate,
                      std::size_t mLo, std::size_t width, Fft::Buffer& buffer,
                      Window& window) noexcept {
  constexpr std::size_t c = Element<T>::kDoubles;
  constexpr bool isComplex = c == 2;
  auto prepareY = [&](double* dst) {
    return correlate ? Kernel::ReverseConjToDouble(y, dst, len2)
                     : Kernel::WidenToDouble(y, dst, len2);
  };

  std::size_t n = 0;
  if (PreferFft(c, len1, len2, mLo, width, n)) {
    // Both operands zero-padded to n, transformed, multiplied, transformed back.
    const std::size_t arrayDoubles = Fft::AlignedCount(isComplex ? 2 * n : 2 * (n / 2 + 1));
    double* p = buffer.Reserve(2 * arrayDoubles);
    if (p == nullptr) return Kernel::kStsMemAllocErr;
    double* q = p + arrayDoubles;
    Kernel::Zero(p, 2 * arrayDoubles);
    if (const int st = Kernel::WidenToDouble(x, p, len1); st != Kernel::kStsNoErr) return st;
    if (const int st = prepareY(q); st != Kernel::kStsNoErr) return st;
    const Fft::Kind forward = isComplex ? Fft::Kind::ComplexForward : Fft::Kind::RealForward;
    const Fft::Kind backward = isComplex ? Fft::Kind::ComplexBackward : Fft::Kind::RealBackward;
    if (Fft::Transform(forward, n, p) && Fft::Transform(forward, n, q)) {
      // The product of the spectra, bin by bin (complex values as pairs).
      const std::size_t bins = isComplex ? n : n / 2 + 1;
      auto* spectrum = reinterpret_cast<std::complex<double>*>(p);
      Kernel::Mul(spectrum, reinterpret_cast<const std::complex<double>*>(q), spectrum, bins);
      if (Fft::Transform(backward, n, p)) {
        window = Window{p + c * mLo, static_cast<double>(n)};
        return Kernel::kStsNoErr;
      }
    }
    // No plan could be made: the direct loop always works.
  }

  const std::size_t aDoubles = Fft::AlignedCount(c * len1);
  const std::size_t bDoubles = Fft::AlignedCount(c * len2);
  double* a = buffer.Reserve(aDoubles + bDoubles + c * width);
  if (a == nullptr) return Kernel::kStsMemAllocErr;
  double* b = a + aDoubles;
  double* acc = b + bDoubles;
  if (const int st = Kernel::WidenToDouble(x, a, len1); st != Kernel::kStsNoErr) return st;
  if (const int st = prepareY(b); st != Kernel::kStsNoErr) return st;
  if (const int st = Kernel::ConvolveWindow<c>(a, len1, b, len2, mLo, width, acc);
      st != Kernel::kStsNoErr)
    return st;
  window = Window{acc, 1.0};
  return Kernel::kStsNoErr;
}

// One value of a window, rounded to the element type.
template <class T>
T WindowValue(const Window& window, std::size_t index) noexcept {
  if constexpr (Element<T>::kDoubles == 2) {
    using R = typename Element<T>::Real;
    return T(static_cast<R>(window.data[2 * index] / window.divisor),
             static_cast<R>(window.data[2 * index + 1] / window.divisor));
  } else {
    return static_cast<T>(window.data[index] / window.divisor);
  }
}

// dst[n] = sum over i of x[i] * conj(y[i + lowLag + n]), n = 0 ... dstLen - 1 (lengths checked).
template <class T>
int Correlate(const T* x, std::size_t len1, const T* y, std::size_t len2, T* dst,
              std::size_t dstLen, std::int64_t lowLag, Fft::Buffer& buffer) noexcept {
  // Lags with at least one term: -(len1 - 1) ... len2 - 1.
  const auto n1 = static_cast<std::int64_t>(len1);
  const auto n2 = static_cast<std::int64_t>(len2);
  const std::int64_t lagLo = std::max(lowLag, 1 - n1);
  const std::int64_t lagHi = std::min(lowLag + static_cast<std::int64_t>(dstLen) - 1, n2 - 1);
  Window window{nullptr, 1.0};
  if (lagLo <= lagHi) {
    // Lag k is convolution index len2 - 1 - k.
    const auto mLo = static_cast<std::size_t>(n2 - 1 - lagHi);
    const auto width = static_cast<std::size_t>(lagHi - lagLo + 1);
    if (const int st = ConvolutionWindow(x, len1, y, len2, true, mLo, width, buffer, window);
        st != Kernel::kStsNoErr)
      return st;
  }
  // Written last: dst may be a source.
  for (std::size_t i = 0; i < dstLen; ++i) {
    const std::int64_t lag = lowLag + static_cast<std::int64_t>(i);
    dst[i] = lag < lagLo || lag > lagHi
                 ? T()
                 : WindowValue<T>(window, static_cast<std::size_t>(lagHi - lag));
  }
  return Kernel::kStsNoErr;
}

// dst[n] = sum over k of x[k] * y[n - k], n = 0 ... len1 + len2 - 2 (lengths checked).
template <class T>
int ConvolveFull(const T* x, std::size_t len1, const T* y, std::size_t len2, T* dst) noexcept {
  Fft::Buffer buffer;  // a fresh one per call: Convolve keeps nothing between calls
  const std::size_t total = len1 + len2 - 1;
  Window window{nullptr, 1.0};
  if (const int st = ConvolutionWindow(x, len1, y, len2, false, 0, total, buffer, window);
      st != Kernel::kStsNoErr)
    return st;
  for (std::size_t m = 0; m < total; ++m) dst[m] = WindowValue<T>(window, m);
  return Kernel::kStsNoErr;
}

// The correlations' work buffer: one per thread, kept until the thread ends.
Fft::Buffer& CorrelationBuffer() {
  thread_local Fft::Buffer buffer;
  return buffer;
}

}  // namespace

// ---- AutoCorr
// ------------------------------------------------------------------------------------

#define AUTOCORR_POINTER_BODY                                         \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);                \
  NUMERIX_REQUIRE(srcLen != 0 && dstLen != 0, Text::kSrcDstSizeZero); \
  NUMERIX_CHECK_STATUS(Correlate(src, srcLen, src, srcLen, dst, dstLen, 0, CorrelationBuffer()))

void AutoCorr(const float* src, unsigned int srcLen, float* dst, unsigned int dstLen) {
  AUTOCORR_POINTER_BODY;
}
void AutoCorr(const double* src, unsigned int srcLen, double* dst, unsigned int dstLen) {
  AUTOCORR_POINTER_BODY;
}
void AutoCorr(const std::complex<float>* src, unsigned int srcLen, std::complex<float>* dst,
              unsigned int dstLen) {
  AUTOCORR_POINTER_BODY;
}
void AutoCorr(const std::complex<double>* src, unsigned int srcLen, std::complex<double>* dst,
              unsigned int dstLen) {
  AUTOCORR_POINTER_BODY;
}

// Every lag, twice src's size (the upper half comes out 0).
#define AUTOCORR_ALL_LAGS_BODY                                          \
  NUMERIX_REQUIRE(!src.empty() && !dst.empty(), Text::kSrcDstSizeZero); \
  const unsigned int srcLen = NUMERIX_LEN(src.size());                  \
  const unsigned int dstLen = NUMERIX_LEN(2 * src.size());              \
  dst.resize(dstLen);                                                   \
  AutoCorr(src.data(), srcLen, dst.data(), dstLen)

void AutoCorr(const std::vector<float>& src, std::vector<float>& dst) {
  AUTOCORR_ALL_LAGS_BODY;
}
void AutoCorr(const std::vector<std::complex<float>>& src, std::vector<std::complex<float>>& dst) {
  AUTOCORR_ALL_LAGS_BODY;
}
void AutoCorr(const std::vector<std::complex<double>>& src,
              std::vector<std::complex<double>>& dst) {
  AUTOCORR_ALL_LAGS_BODY;
}

void AutoCorr(const std::vector<double>& src, std::vector<double>& dst) {
  NUMERIX_REQUIRE(!src.empty(), Text::kSrcSizeZero);
  AutoCorr(src.data(), NUMERIX_LEN(src.size()), dst.data(), NUMERIX_LEN(dst.size()));
}

// ---- CrossCorr
// -----------------------------------------------------------------------------------

#define CROSSCORR_POINTER_BODY                                                        \
  NUMERIX_CHECK_NOT_NULL(Text::kSrc1Src2DstNull, src1, src2, dst);                    \
  NUMERIX_REQUIRE(len1 != 0 && len2 != 0 && dstLen != 0, Text::kSrc1Src2DstSizeZero); \
  NUMERIX_CHECK_STATUS(Correlate(src1, len1, src2, len2, dst, dstLen, lowLag, CorrelationBuffer()))

void CrossCorr(const double* src1, unsigned int len1, const double* src2, unsigned int len2,
               double* dst, unsigned int dstLen, int lowLag) {
  CROSSCORR_POINTER_BODY;
}
void CrossCorr(const std::complex<double>* src1, unsigned int len1,
               const std::complex<double>* src2, unsigned int len2, std::complex<double>* dst,
               unsigned int dstLen, int lowLag) {
  CROSSCORR_POINTER_BODY;
}

#define CROSSCORR_VECTOR_BODY                                                             \
  NUMERIX_REQUIRE(!src1.empty() && !src2.empty(), Text::kSrc1Src2Empty);                  \
  CrossCorr(src1.data(), NUMERIX_LEN(src1.size()), src2.data(), NUMERIX_LEN(src2.size()), \
            dst.data(), NUMERIX_LEN(dst.size()), lowLag)

void CrossCorr(const std::vector<double>& src1, const std::vector<double>& src2,
               std::vector<double>& dst, int lowLag) {
  CROSSCORR_VECTOR_BODY;
}
void CrossCorr(const std::vector<std::complex<double>>& src1,
               const std::vector<std::complex<double>>& src2,
               std::vector<std::complex<double>>& dst, int lowLag) {
  CROSSCORR_VECTOR_BODY;
}

// ---- Convolve
// ------------------------------------------------------------------------------------

// The result length in 64 bits: len1 + len2 - 1 cannot wrap around and let a short dst through.
#define CONVOLVE_POINTER_BODY                                              \
  NUMERIX_CHECK_NOT_NULL(Text::kSrc1Src2DstNull, src1, src2, dst);         \
  NUMERIX_REQUIRE(len1 != 0 && len2 != 0, Text::kSrc1Src2SizeZero);        \
  NUMERIX_REQUIRE(std::uint64_t{dstLen} >= std::uint64_t{len1} + len2 - 1, \
                  Text::kDstSizeTooSmall);                                 \
  NUMERIX_CHECK_STATUS(ConvolveFull(src1, len1, src2, len2, dst))

void Convolve(const float* src1, unsigned int len1, const float* src2, unsigned int len2,
              float* dst, unsigned int dstLen) {
  CONVOLVE_POINTER_BODY;
}
void Convolve(const double* src1, unsigned int len1, const double* src2, unsigned int len2,
              double* dst, unsigned int dstLen) {
  CONVOLVE_POINTER_BODY;
}

// dst may be one of the sources: it is resized first, which keeps the source's values in front.
#define CONVOLVE_VECTOR_BODY                                                \
  NUMERIX_REQUIRE(!src1.empty() && !src2.empty(), Text::kSrc1Src2SizeZero); \
  const unsigned int len1 = NUMERIX_LEN(src1.size());                       \
  const unsigned int len2 = NUMERIX_LEN(src2.size());                       \
  const unsigned int dstLen = NUMERIX_LEN(src1.size() + src2.size() - 1);   \
  dst.resize(dstLen);                                                       \
  Convolve(src1.data(), len1, src2.data(), len2, dst.data(), dstLen)

void Convolve(const std::vector<float>& src1, const std::vector<float>& src2,
              std::vector<float>& dst) {
  CONVOLVE_VECTOR_BODY;
}
void Convolve(const std::vector<double>& src1, const std::vector<double>& src2,
              std::vector<double>& dst) {
  CONVOLVE_VECTOR_BODY;
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef AUTOCORR_ALL_LAGS_BODY
#undef AUTOCORR_POINTER_BODY
#undef CONVOLVE_POINTER_BODY
#undef CONVOLVE_VECTOR_BODY
#undef CROSSCORR_POINTER_BODY
#undef CROSSCORR_VECTOR_BODY
