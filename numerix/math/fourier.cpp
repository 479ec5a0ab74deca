// The transform object over FFTW plans and the free transforms with their process-wide objects.

#include "checks.h"
#include "fftw_support.h"
#include "kernel.h"

#include <quarn/math/fourier.h>

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace Quarn::Math {

namespace Text = Detail::Text;
namespace Fft = Detail::Fft;

namespace {

constexpr char kCreateSizeTooSmall[] = "The create size is less or equal 2";
constexpr char kMemberSrcDstNull[] = "Math::Fourier::FFT=> The src or dst pointer is null";
constexpr char kMemberNotInitialized[] =
    "Math::Fourier::FFT=> The fft object is not initialized yet";
constexpr char kInverseNotInitialized[] = "The fft object is not initialized yet";
constexpr char kInputSizeNotObjectSize[] = "The input size is not equal the fft object size";
constexpr char kTimeFftNull[] = "The time or fft pointer is null";
constexpr char kTimeSizeZero[] = "The time size is equal 0";
constexpr char kTimeFftSizeMismatch[] = "The time size and fftsize is mismatch";
constexpr char kTimeSizeBelowFourierSize[] = "The time size is less than fourier size";
constexpr char kTimeSizeTooSmall[] = "The time size is too small";

using Complex = std::complex<double>;

fftw_complex* AsFftw(Complex* p) noexcept {
  return reinterpret_cast<fftw_complex*>(p);
}
fftw_complex* AsFftw(double* p) noexcept {
  return reinterpret_cast<fftw_complex*>(p);
}

// FFTW runs a plan on other arrays than it was made for when their alignment is the same; the
// plans are made on aligned work arrays, so any array with that alignment is used directly.
bool Aligned(const void* p) noexcept {
  return fftw_alignment_of(static_cast<double*>(const_cast<void*>(p))) == 0;
}

void Scale(double* p, std::size_t count, double factor) noexcept {
  for (std::size_t i = 0; i < count; ++i) p[i] *= factor;
}

void ScaledCopy(const double* NUMERIX_RESTRICT src, double* NUMERIX_RESTRICT dst, std::size_t count,
                double factor) noexcept {
  for (std::size_t i = 0; i < count; ++i) dst[i] = src[i] * factor;
}

}  // namespace

// The plans of one length and the two aligned work arrays of N complex values each they are made
// on: out of place from a to b (r2c, c2r, complex in both directions) and in place on a (complex).
// A plan is made at the first transform that needs it, measured (see fftw_support.h), so a length
// used only forward never measures an inverse. Caller arrays with FFTW's alignment are
// transformed where they are; others go through the work arrays, since FFTW's plans for arrays
// off its alignment cannot use its vector code and run about twice as long as a copy and an
// aligned plan.
struct Fourier::Plans {
  enum Slot {
    kRealForward,
    kRealInverse,
    kComplexForward,
    kComplexForwardInPlace,
    kComplexInverse,
    kComplexInverseInPlace,
    kSlotCount
  };

  Fft::Buffer a;
  Fft::Buffer b;
  double* workA = nullptr;
  double* workB = nullptr;
  unsigned int n = 0;
  std::array<fftw_plan, kSlotCount> plans{};

  Plans() = default;
  Plans(const Plans&) = delete;
  Plans& operator=(const Plans&) = delete;
  ~Plans() {
    for (fftw_plan plan : plans) Fft::DestroyPlan(plan);
  }

  bool Reserve(unsigned int size) {
    n = size;
    workA = a.Reserve(2 * std::size_t{n});
    workB = b.Reserve(2 * std::size_t{n});
    return workA != nullptr && workB != nullptr;
  }

  // The plan of the slot, made on the work arrays when it is first asked for. Measuring
  // overwrites the work arrays: ask before putting data into them. Null when FFTW cannot plan.
  fftw_plan Get(Slot slot) {
    fftw_plan& plan = plans[slot];
    if (plan == nullptr) {
      using Fft::Kind;
      static constexpr Kind kKinds[kSlotCount] = {Kind::RealForward,     Kind::RealBackward,
                                                  Kind::ComplexForward,  Kind::ComplexForward,
                                                  Kind::ComplexBackward, Kind::ComplexBackward};
      const bool inPlace = slot == kComplexForwardInPlace || slot == kComplexInverseInPlace;
      plan = Fft::MakePlan(kKinds[slot], n, workA, inPlace ? workA : workB, Fft::Rigor::Measured);
    }
    return plan;
  }

  // Complex transform of n values from any src to any dst (also the same array, or arrays FFTW
  // cannot use directly) with the out-of-place or in-place plan of one direction.
  bool RunComplex(Slot outOfPlace, Slot inPlace, const Complex* src, Complex* dst) {
    const std::size_t bytes = sizeof(Complex) * n;
    if (src == dst && Aligned(dst)) {
      const fftw_plan plan = Get(inPlace);
      if (plan == nullptr) return false;
      fftw_execute_dft(plan, AsFftw(dst), AsFftw(dst));
      return true;
    }
    const fftw_plan plan = Get(outOfPlace);
    if (plan == nullptr) return false;
    const bool directIn = src != dst && Aligned(src);
    const bool directOut = src != dst && Aligned(dst);
    if (!directIn) std::memcpy(workA, src, bytes);
    Complex* in = directIn ? const_cast<Complex*>(src) : reinterpret_cast<Complex*>(workA);
    Complex* out = directOut ? dst : reinterpret_cast<Complex*>(workB);
    fftw_execute_dft(plan, AsFftw(in), AsFftw(out));
    if (!directOut) std::memcpy(static_cast<void*>(dst), workB, bytes);
    return true;
  }
};

Fourier::Fourier() noexcept = default;

Fourier::Fourier(unsigned int size) {
  Create(size);
}

Fourier::~Fourier() = default;

void Fourier::Create(unsigned int size) {
  NUMERIX_REQUIRE(size > 2, kCreateSizeTooSmall);
  Release();
  if (size > INT_MAX) NUMERIX_CHECK_STATUS(Kernel::kStsSizeErr);
  auto plans = std::make_unique<Plans>();
  if (!plans->Reserve(size)) NUMERIX_CHECK_STATUS(Kernel::kStsMemAllocErr);
  plans_ = std::move(plans);
  size_ = size;
}

void Fourier::Release() noexcept {
  size_ = 0;
  plans_.reset();
}

void Fourier::FFT(const double* src, Complex* dst) {
  NUMERIX_CHECK_NOT_NULL(kMemberSrcDstNull, src, dst);
  NUMERIX_REQUIRE(size_ != 0, kMemberNotInitialized);
  Plans& p = *plans_;
  const fftw_plan plan = p.Get(Plans::kRealForward);
  if (plan == nullptr) NUMERIX_CHECK_STATUS(Kernel::kStsMemAllocErr);
  const double* in = src;
  if (!Aligned(src)) {
    std::memcpy(p.workA, src, sizeof(double) * size_);
    in = p.workA;
  }
  if (Aligned(dst)) {
    fftw_execute_dft_r2c(plan, const_cast<double*>(in), AsFftw(dst));
  } else {
    fftw_execute_dft_r2c(plan, const_cast<double*>(in), AsFftw(p.workB));
    std::memcpy(static_cast<void*>(dst), p.workB, sizeof(Complex) * (size_ / 2 + 1));
  }
}

void Fourier::FFT(const Complex* src, Complex* dst) {
  NUMERIX_CHECK_NOT_NULL(kMemberSrcDstNull, src, dst);
  NUMERIX_REQUIRE(size_ != 0, kMemberNotInitialized);
  if (!plans_->RunComplex(Plans::kComplexForward, Plans::kComplexForwardInPlace, src, dst))
    NUMERIX_CHECK_STATUS(Kernel::kStsMemAllocErr);
}

void Fourier::FFT(const std::vector<double>& src, std::vector<Complex>& dst) {
  NUMERIX_REQUIRE(size_ != 0, kMemberNotInitialized);
  NUMERIX_REQUIRE(src.size() == size_, kInputSizeNotObjectSize);
  dst.resize(size_ / 2 + 1);
  FFT(src.data(), dst.data());
}

void Fourier::FFT(const std::vector<Complex>& src, std::vector<Complex>& dst) {
  NUMERIX_REQUIRE(size_ != 0, kMemberNotInitialized);
  NUMERIX_REQUIRE(src.size() == size_, kInputSizeNotObjectSize);
  dst.resize(size_);
  FFT(src.data(), dst.data());
}

void Fourier::InverseFFT(const Complex* src, double* dst) {
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);
  NUMERIX_REQUIRE(size_ != 0, kInverseNotInitialized);
  Plans& p = *plans_;
  const fftw_plan plan = p.Get(Plans::kRealInverse);
  if (plan == nullptr) NUMERIX_CHECK_STATUS(Kernel::kStsMemAllocErr);
  // FFTW's inverse real transform overwrites its input: the bins go through the work array, and
  // are divided by N on the way (the transform is linear; for a power of two the division is
  // exact, so the result is the same as dividing the samples afterwards).
  ScaledCopy(reinterpret_cast<const double*>(src), p.workB, 2 * (std::size_t{size_} / 2 + 1),
             1.0 / size_);
  double* out = Aligned(dst) ? dst : p.workA;
  fftw_execute_dft_c2r(plan, AsFftw(p.workB), out);
  if (out != dst) std::memcpy(dst, out, sizeof(double) * size_);
}

void Fourier::InverseFFT(const Complex* src, Complex* dst) {
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);
  NUMERIX_REQUIRE(size_ != 0, kInverseNotInitialized);
  if (!plans_->RunComplex(Plans::kComplexInverse, Plans::kComplexInverseInPlace, src, dst))
    NUMERIX_CHECK_STATUS(Kernel::kStsMemAllocErr);
  Scale(reinterpret_cast<double*>(dst), 2 * std::size_t{size_}, 1.0 / size_);
}

void Fourier::InverseFFT(const std::vector<Complex>& src, std::vector<Complex>& dst) {
  NUMERIX_REQUIRE(size_ != 0, kInverseNotInitialized);
  NUMERIX_REQUIRE(src.size() == size_, kInputSizeNotObjectSize);
  dst.resize(size_);
  InverseFFT(src.data(), dst.data());
}

void Fourier::InverseFFT(const std::vector<Complex>& src, std::vector<double>& dst) {
  NUMERIX_REQUIRE(size_ != 0, kInverseNotInitialized);
  NUMERIX_REQUIRE(src.size() == size_ / 2 + 1, kInputSizeNotObjectSize);
  dst.resize(size_);
  InverseFFT(src.data(), dst.data());
}

void Fourier::HT(const Complex* src, Complex* dst) {
  FFT(src, dst);
  const unsigned int n = size_;
  // Keep DC (and the Nyquist bin of an even length), double the positive frequencies, clear the
  // negative ones.
  const unsigned int lastPositive = (n % 2 == 0) ? n / 2 - 1 : (n - 1) / 2;
  for (unsigned int k = 1; k <= lastPositive; ++k) dst[k] *= 2.0;
  const unsigned int firstNegative = (n % 2 == 0) ? n / 2 + 1 : (n + 1) / 2;
  std::fill(dst + firstNegative, dst + n, Complex(0.0, 0.0));
  InverseFFT(dst, dst);
}

void Fourier::HT(const std::vector<Complex>& src, std::vector<Complex>& dst) {
  NUMERIX_REQUIRE(size_ != 0, kMemberNotInitialized);
  NUMERIX_REQUIRE(src.size() == size_, kInputSizeNotObjectSize);
  dst.resize(size_);
  HT(src.data(), dst.data());
}

// ---- free transforms --------------------------------------------------------------------------

namespace {

// The process-wide objects, made with the length of the first call and re-planned when the
// length changes. A construction that throws leaves the static unmade, so the next call tries
// again.
Fourier& RealForwardObject(unsigned int n) {
  static Fourier object(n);
  if (object.GetSize() != n) object.Create(n);
  return object;
}

Fourier& ComplexInverseObject(unsigned int n) {
  static Fourier object(n);
  if (object.GetSize() != n) object.Create(n);
  return object;
}

Fourier& RealInverseObject(unsigned int n) {
  static Fourier object(n);
  if (object.GetSize() != n) object.Create(n);
  return object;
}

}  // namespace

void FFT(const double* src, Complex* dst, unsigned int n) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(kTimeFftNull, src, dst);
  RealForwardObject(n).FFT(src, dst);
}

void FFT(const Complex* src, Complex* dst, unsigned int n) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(kTimeFftNull, src, dst);
  Fourier(n).FFT(src, dst);
}

void FFT(const Complex* src, unsigned int n, Complex* dst, unsigned int m) {
  NUMERIX_CHECK_NOT_NULL(kTimeFftNull, src, dst);
  NUMERIX_REQUIRE(n != 0, kTimeSizeZero);
  NUMERIX_RETURN_IF_EMPTY(m);
  Fourier transform(m);
  if (n == m) {
    transform.FFT(src, dst);
    return;
  }
  std::vector<Complex> padded(m, Complex(0.0, 0.0));
  std::copy_n(src, std::min(n, m), padded.begin());
  transform.FFT(padded.data(), dst);
}

void FFT(const std::vector<double>& src, std::vector<Complex>& dst) {
  if (src.empty()) return;
  const unsigned int n = NUMERIX_LEN(src.size());
  dst.resize(n / 2 + 1);
  FFT(src.data(), dst.data(), n);
}

void FFT(const std::vector<Complex>& src, std::vector<Complex>& dst) {
  dst.resize(src.size());
  if (!src.empty()) FFT(src.data(), dst.data(), NUMERIX_LEN(src.size()));
}

void FFT(const std::vector<Complex>& src, unsigned int m, std::vector<Complex>& dst) {
  NUMERIX_REQUIRE(!src.empty(), kTimeSizeZero);
  dst.resize(m);
  if (m > 0) FFT(src.data(), NUMERIX_LEN(src.size()), dst.data(), m);
}

void RealFFT(const double* src, Complex* dst, unsigned int n) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(kTimeFftNull, src, dst);
  RealForwardObject(n).FFT(src, dst);
}

void RealFFT(const double* src, unsigned int n, Complex* dst, unsigned int m) {
  NUMERIX_RETURN_IF_EMPTY(m);
  NUMERIX_CHECK_NOT_NULL(kTimeFftNull, src, dst);
  NUMERIX_REQUIRE(n != 0, kTimeSizeZero);
  NUMERIX_REQUIRE(m >= n / 2 + 1, kTimeFftSizeMismatch);
  RealForwardObject(n).FFT(src, dst);
}

void RealFFT(const std::vector<double>& src, std::vector<Complex>& dst) {
  if (src.empty()) return;
  const unsigned int n = NUMERIX_LEN(src.size());
  dst.resize(n / 2 + 1);
  RealFFT(src.data(), dst.data(), n);
}

void RealFFT(const std::vector<double>& src, unsigned int m, std::vector<Complex>& dst) {
  NUMERIX_RETURN_IF_EMPTY(m);
  NUMERIX_REQUIRE(!src.empty(), kTimeSizeZero);
  NUMERIX_REQUIRE(src.size() >= m, kTimeSizeBelowFourierSize);
  dst.resize(m / 2 + 1);
  RealFFT(src.data(), dst.data(), m);
}

void InverseFFT(const Complex* src, Complex* dst, unsigned int n) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(kTimeFftNull, src, dst);
  ComplexInverseObject(n).InverseFFT(src, dst);
}

void InverseFFT(const std::vector<Complex>& src, std::vector<Complex>& dst) {
  if (src.size() < 2) return;
  dst.resize(src.size());
  InverseFFT(src.data(), dst.data(), NUMERIX_LEN(src.size()));
}

void RealInverseFFT(const Complex* src, double* dst, unsigned int n) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(kTimeFftNull, src, dst);
  RealInverseObject(n).InverseFFT(src, dst);
}

void RealInverseFFT(const std::vector<Complex>& src, std::vector<double>& dst) {
  if (src.size() < 2) return;
  const unsigned int n = NUMERIX_LEN(2 * src.size() - 2);
  if (dst.empty()) dst.resize(n);
  NUMERIX_REQUIRE(dst.size() >= n, kTimeSizeTooSmall);
  RealInverseFFT(src.data(), dst.data(), n);
}

void RealIFFT(const Complex* src, double* dst, unsigned int n) {
  RealInverseFFT(src, dst, n);
}

void RealIFFT(const std::vector<Complex>& src, std::vector<double>& dst) {
  RealInverseFFT(src, dst);
}

}  // namespace Quarn::Math
