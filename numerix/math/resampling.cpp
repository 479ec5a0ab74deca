// The sample collector, the streaming multirate resampler, cycle resampling, up-sampling by a real
// factor and decimation.

#include "checks.h"
#include "kernel_multirate.h"

#include <quarn/math/collector.h>
#include <quarn/math/filter_design.h>
#include <quarn/math/filter_type.h>
#include <quarn/math/window.h>
#include <quarn/math/resampling.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

constexpr char kCollectorOverflow[] =
    "The input size and available size is over the max buffer size ";
constexpr char kCollectorReadTooLarge[] = "The input size is over the max buffer size";
constexpr char kUpFactorZero[] = "The up factor is equal 0";
constexpr char kDownFactorZero[] = "The down factor is equal 0";
constexpr char kTapSizeTooSmall[] = "The tap size is less or equal 5";
constexpr char kNyquistOutOfRange[] = "The nyquist is less equal 0 or greater than 0.5";
constexpr char kDstTooSmallForResampling[] = "The dst size is too small for resampling size";
constexpr char kResamplerNotInitialized[] = "The object is not initialized yet";
constexpr char kDelayLineSize[] = "The delay line size is not correct";
constexpr char kDelayLineNull[] = "The delay line pointer is null";
constexpr char kCycleSizeZero[] = "The cycle size is equal 0";
constexpr char kDstLessCycleSize[] = "The dst size is less cycle size";
constexpr char kSrcEmpty[] = "The src is empty";
constexpr char kSrcDstSame[] = "The src and dst are the same";
constexpr char kFactorTooSmall[] = "The factor is less or equal 1";
constexpr char kPhaseOutOfRange[] = "The phase is less than 0 or greater equal factor";

// Tolerance of the up-sampling time grid, in input samples: an output that lies within it of a
// block's last sample belongs to that block, so that rounding in the carried phase does not move
// outputs from one block to the next.
constexpr double kGridTolerance = 1e-9;

// The resampler's anti-alias and anti-image low-pass: Hann-windowed, corner nyquist x up-sampled
// rate.
std::vector<double> DesignLowPass(int taps, double nyquist) {
  // taps is the filter length, which Create has already checked to be above 5.
  std::vector<double> h;
  WindowFilter(h, 1.0, nyquist, 0.0, static_cast<unsigned>(taps), WindowType::Hann,
               FilterType::LowPass);
  return h;
}

}  // namespace

namespace Detail {
// Adds nothing to the polyphase kernel. Resampling owns one through filter_, and its copy
// constructor duplicates it.
template <class T>
struct MultirateFilter : Kernel::PolyphaseFir<T> {};
}  // namespace Detail

// ---- Collector
// --------------------------------------------------------------------------------------

template <class T>
Collector<T>::Collector(unsigned capacity) : buffer_(capacity) {}

// Storage is reallocated only when the capacity changes, but the count and write position always
// return to zero, so any held samples are dropped.
template <class T>
void Collector<T>::SetCapacity(unsigned capacity) {
  if (capacity != buffer_.size()) buffer_.assign(capacity, T{});
  count_ = 0;
  write_ = 0;
}

template <class T>
unsigned Collector<T>::GetCapacity() const {
  return static_cast<unsigned>(buffer_.size());
}

template <class T>
unsigned Collector<T>::GetCount() const {
  return count_;
}

template <class T>
void Collector<T>::Clear() {
  // Unlike SetCapacity, this also zeroes the storage.
  std::fill(buffer_.begin(), buffer_.end(), T{});
  count_ = 0;
  write_ = 0;
}

template <class T>
unsigned Collector<T>::Write(const T* p, unsigned n) {
  // A zero-length write returns before the pointer is checked.
  if (n == 0) return 0;
  const std::size_t capacity = buffer_.size();
  // Writes never overwrite unread samples. A collector of capacity 0 refuses every non-empty
  // write, which also keeps the modulo below from dividing by zero.
  NUMERIX_REQUIRE(static_cast<std::size_t>(n) + count_ <= capacity, kCollectorOverflow);
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, p);
  // Wraps around the ring: with capacity 4, write_ 3 and n 2, slots 3 and 0 are filled and write_
  // ends at 1.
  for (unsigned i = 0; i < n; ++i) buffer_[(write_ + i) % capacity] = p[i];
  count_ += n;
  write_ = static_cast<unsigned>((write_ + n) % capacity);
  return n;
}

template <class T>
unsigned Collector<T>::Read(T* p, unsigned n) {
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, p);
  const std::size_t capacity = buffer_.size();
  // The request is bounded by the capacity even when fewer samples are held.
  NUMERIX_REQUIRE(n <= capacity, kCollectorReadTooLarge);
  const unsigned m = std::min(count_, n);
  if (m == 0) return 0;
  // The oldest sample sits count_ slots behind the write position: with capacity 4, write_ 1 and
  // count_ 3, slots 2, 3 and 0 are read.
  const std::size_t read = (write_ + capacity - count_) % capacity;
  for (unsigned i = 0; i < m; ++i) p[i] = buffer_[(read + i) % capacity];
  // Only the count drops; write_ stays where it is, so the next read starts where this one ended.
  count_ -= m;
  return m;
}

// These definitions are built for real and complex doubles only.
template class Collector<double>;
template class Collector<std::complex<double>>;

// ---- Resampling
// -------------------------------------------------------------------------------------

template <class T>
Resampling<T>::Resampling() : up_(1), down_(1), taps_(0), startup_(0) {}

// The filter is duplicated rather than shared, so the copy and the original keep separate filter
// state. The scratch buffer work_ is not copied.
template <class T>
Resampling<T>::Resampling(const Resampling& other)
    : up_(other.up_),
      down_(other.down_),
      taps_(other.taps_),
      startup_(other.startup_),
      collector_(other.collector_),
      delayLine_(other.delayLine_),
      filter_(other.filter_ ? std::make_unique<Detail::MultirateFilter<T>>(*other.filter_)
                            : nullptr) {}

// Copies first, then moves into place: if copying throws, this object is left as it was.
template <class T>
Resampling<T>& Resampling<T>::operator=(const Resampling& other) {
  if (this != &other) {
    Resampling copy(other);
    *this = std::move(copy);
  }
  return *this;
}

template <class T>
Resampling<T>::Resampling(Resampling&& other) noexcept = default;
template <class T>
Resampling<T>& Resampling<T>::operator=(Resampling&& other) noexcept = default;
template <class T>
Resampling<T>::~Resampling() = default;

template <class T>
void Resampling<T>::Create(unsigned up, unsigned down, int taps, double nyquist, int upPhase,
                           int downPhase) {
  NUMERIX_REQUIRE(up != 0, kUpFactorZero);
  NUMERIX_REQUIRE(down != 0, kDownFactorZero);
  NUMERIX_REQUIRE(taps > 5, kTapSizeTooSmall);
  NUMERIX_REQUIRE(nyquist > 0 && nyquist <= 0.5, kNyquistOutOfRange);

  // The old filter goes first. If the kernel then refuses the coefficients or phases, filter_
  // stays empty, and for factors above 1 Resample throws until a later Create succeeds.
  filter_.reset();
  up_ = up;
  down_ = down;
  taps_ = taps;
  // The history holds ceil(taps / up) input samples: 101 taps give 101 at up 1 and 26 at up 4.
  delayLine_.assign((static_cast<std::size_t>(taps) + up - 1) / up, T{});
  // With both factors 1 no filter is built, and Resample copies its input straight through.
  if (up > 1 || down > 1) {
    const std::vector<double> coefficients = DesignLowPass(taps, nyquist);
    auto filter = std::make_unique<Detail::MultirateFilter<T>>();
    // A negative phase becomes a huge unsigned one, which the kernel refuses as out of range.
    NUMERIX_CHECK_STATUS(filter->Init(coefficients.data(), coefficients.size(), up,
                                      static_cast<unsigned>(upPhase), down,
                                      static_cast<unsigned>(downPhase), static_cast<double>(up)));
    filter_ = std::move(filter);
    // Holds the fewer-than-down inputs left over between calls.
    collector_.SetCapacity(down);
  }
  Reset();
}

template <class T>
void Resampling<T>::Reset() {
  // A zero startup count makes Resample report false again until the fresh history has filled.
  startup_ = 0;
  collector_.Clear();
  std::fill(delayLine_.begin(), delayLine_.end(), T{});
}

template <class T>
unsigned Resampling<T>::Held() const {
  return collector_.GetCount();
}

template <class T>
bool Resampling<T>::Resample(const T* src, unsigned len, T* dst, unsigned& dstLen) {
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);
  const std::uint64_t held = collector_.GetCount();
  const std::uint64_t avail = held + len;
  // At most avail x up / down outputs can appear. Held 1, len 10, up 2 and down 3 need room for 7,
  // and 6 are produced.
  NUMERIX_REQUIRE(dstLen >= avail * up_ / down_, kDstTooSmallForResampling);

  if (up_ == 1 && down_ == 1) {
    // A call on one array needs no copy; dstLen reports len.
    if (src != dst) std::copy(src, src + len, dst);
    dstLen = len;
    return true;
  }
  if (!filter_) boost::throw_exception(std::logic_error(kResamplerNotInitialized), NUMERIX_HERE);

  // Only a multiple of down is filtered; the rem newest samples wait in the collector.
  const std::uint64_t rem = avail % down_;
  const std::uint64_t use = avail - rem;
  // The samples kept for the next call leave src before dst is written: the two may be one array.
  const auto keep = static_cast<unsigned>(std::min<std::uint64_t>(rem, len));
  std::uint64_t produced = 0;
  if (use > 0) {
    const std::size_t history = delayLine_.size();
    // work_ lines up the history, the held samples and the used part of src, so the filter sees
    // one continuous stream across calls.
    work_.resize(history + use);
    std::copy(delayLine_.begin(), delayLine_.end(), work_.begin());
    T* input = work_.data() + history;
    // Reading first empties the collector, so the following write cannot push it past its capacity
    // of down, even when held and kept samples together exceed that capacity.
    collector_.Read(input, static_cast<unsigned>(held));
    // Every used input is copied out of src before Run writes dst.
    std::copy(src, src + (use - held), input + held);
    collector_.Write(src + (len - keep), keep);
    const std::uint64_t iterations = use / down_;
    // Each iteration consumes down inputs and yields up outputs.
    filter_->Run(work_.data(), iterations, dst);
    // The newest history-length inputs become the next call's history.
    std::copy(work_.end() - static_cast<std::ptrdiff_t>(history), work_.end(), delayLine_.begin());
    produced = iterations * up_;
  } else {
    // With fewer than down samples in total, the whole block joins the held ones and nothing is
    // produced.
    collector_.Write(src + (len - keep), keep);
  }
  dstLen = static_cast<unsigned>(produced);

  // Reports whether the outputs since Create or Reset have covered the history length. With a
  // history of 26 and 10 outputs per call, the first three calls return false and the fourth
  // returns true.
  if (startup_ >= delayLine_.size()) return true;
  startup_ = static_cast<unsigned>(std::min<std::uint64_t>(startup_ + produced, delayLine_.size()));
  return false;
}

template <class T>
void Resampling<T>::SetDelayLine(const T* values, unsigned n) {
  // The size must match the history Create chose, ceil(taps / up).
  NUMERIX_REQUIRE(n == delayLine_.size(), kDelayLineSize);
  if (!filter_) boost::throw_exception(std::logic_error(kResamplerNotInitialized), NUMERIX_HERE);
  NUMERIX_CHECK_NOT_NULL(kDelayLineNull, values);
  std::copy(values, values + n, delayLine_.begin());
  // Marks the history as filled, so the next Resample already returns true.
  startup_ = n;
}

template <class T>
void Resampling<T>::SetDelayLine(const std::vector<T>& values) {
  NUMERIX_REQUIRE(values.size() == delayLine_.size(), kDelayLineSize);
  SetDelayLine(values.data(), NUMERIX_LEN(values.size()));
}

template class Resampling<double>;
template class Resampling<std::complex<double>>;

// ---- up-sampling
// ------------------------------------------------------------------------------------

namespace {

// Outputs of one block: those whose position i / factor - phase lies at or before the last sample.
double UpCount(unsigned n, double factor, double phase) {
  // Output i sits at t = i / factor - phase input samples, and the last one counted lies at or
  // before n - 1, allowing kGridTolerance relative to the span. n 4, factor 2.5 and phase 0 give
  // span 7.5 and 8 outputs, at t = 0, 0.4, ..., 2.8.
  const double span = (static_cast<double>(n) - 1.0 + phase) * factor;
  return std::floor(span + kGridTolerance * std::max(1.0, span)) + 1.0;
}

template <class T>
void UpBody(const T* src, unsigned n, T* dst, unsigned count, double factor, double& phase, T& last,
            bool pick) {
  const long long lastIndex = static_cast<long long>(n) - 1;
  for (unsigned i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / factor - phase;
    // k is the input sample at or before t, clamped to the last sample.
    const long long k = std::min(static_cast<long long>(std::floor(t)), lastIndex);
    const double frac = t - static_cast<double>(k);
    // Outputs at or after the last sample repeat it rather than reading past the block.
    if (k >= lastIndex) {
      dst[i] = src[lastIndex];
      continue;
    }
    // A negative k puts t between the previous block's last sample and src[0], so last stands in
    // for the sample before src[0]. With phase 0 this never happens.
    const T before = k < 0 ? last : src[k];
    const T after = src[k + 1];
    // In pick mode one neighbour is copied unchanged instead of interpolating linearly.
    if (pick)
      dst[i] = frac < factor / 2 ? before : after;
    else
      dst[i] = before + frac * (after - before);
  }
  // The next block's first output continues the grid; rounding must not push the phase out of
  // its range.
  phase =
      std::clamp(static_cast<double>(n) + phase - static_cast<double>(count) / factor, 0.0, 1.0);
  // In the phase update above, n 4, factor 2.5, phase 0 and 8 outputs leave phase 4 - 3.2 = 0.8.
  // The next block then begins at t = -0.8, which is 0.4 after the last output at 2.8. last keeps
  // this block's final sample for those outputs.
  last = src[lastIndex];
}

}  // namespace

// The checks of the pointer forms of SampleUp and PeakSampleUp, then the body.
#define SAMPLE_UP_BODY(pick)                                                                    \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);                                          \
  NUMERIX_REQUIRE(static_cast<const void*>(src) != static_cast<const void*>(dst), kSrcDstSame); \
  NUMERIX_REQUIRE(n != 0, Text::kSrcSizeZero);                                                  \
  NUMERIX_REQUIRE(factor > 1, kFactorTooSmall);                                                 \
  NUMERIX_REQUIRE(phase >= 0 && phase <= 1, kPhaseOutOfRange);                                  \
  const double count = UpCount(n, factor, phase);                                               \
  NUMERIX_REQUIRE(count <= static_cast<double>(dstLen), Text::kDstSizeTooSmall);                \
  dstLen = static_cast<unsigned>(count);                                                        \
  UpBody(src, n, dst, dstLen, factor, phase, last, pick)

// The vector forms: sized from the same count (after the checks that make it meaningful).
#define SAMPLE_UP_VECTOR_BODY(Pointer)                             \
  NUMERIX_REQUIRE(&src != &dst, kSrcDstSame);                      \
  if (src.empty()) {                                               \
    dst.clear();                                                   \
    return;                                                        \
  }                                                                \
  const unsigned n = NUMERIX_LEN(src.size());                      \
  NUMERIX_REQUIRE(factor > 1, kFactorTooSmall);                    \
  NUMERIX_REQUIRE(phase >= 0 && phase <= 1, kPhaseOutOfRange);     \
  const double count = UpCount(n, factor, phase);                  \
  NUMERIX_REQUIRE(count <= 4294967295.0, Text::kSizeTooLarge);     \
  dst.resize(static_cast<std::size_t>(count));                     \
  unsigned dstLen = static_cast<unsigned>(dst.size());             \
  Pointer(src.data(), n, dst.data(), dstLen, factor, phase, last); \
  dst.resize(dstLen)

// Outputs outnumber inputs, so src and dst must differ: writing in place would overwrite inputs
// that later outputs still read. phase, which must lie in [0, 1], and last carry the grid from
// block to block and are updated on return.
void SampleUp(const double* src, unsigned n, double* dst, unsigned& dstLen, double factor,
              double& phase, double& last) {
  SAMPLE_UP_BODY(false);
}

void SampleUp(const std::complex<double>* src, unsigned n, std::complex<double>* dst,
              unsigned& dstLen, double factor, double& phase, std::complex<double>& last) {
  SAMPLE_UP_BODY(false);
}

// Starting at phase 0 puts the grid on src[0], so last is never read.
void SampleUp(const double* src, unsigned n, double* dst, unsigned& dstLen, double factor) {
  double phase = 0.0;
  double last = 0.0;
  SampleUp(src, n, dst, dstLen, factor, phase, last);
}

void SampleUp(const std::complex<double>* src, unsigned n, std::complex<double>* dst,
              unsigned& dstLen, double factor) {
  double phase = 0.0;
  std::complex<double> last{};
  SampleUp(src, n, dst, dstLen, factor, phase, last);
}

// An empty src empties dst and leaves phase and last as they were. Otherwise dst is sized from the
// same count the pointer form checks.
void SampleUp(const std::vector<double>& src, std::vector<double>& dst, double factor,
              double& phase, double& last) {
  SAMPLE_UP_VECTOR_BODY(SampleUp);
}

void SampleUp(const std::vector<std::complex<double>>& src, std::vector<std::complex<double>>& dst,
              double factor, double& phase, std::complex<double>& last) {
  SAMPLE_UP_VECTOR_BODY(SampleUp);
}

void SampleUp(const std::vector<double>& src, std::vector<double>& dst, double factor) {
  double phase = 0.0;
  double last = 0.0;
  SampleUp(src, dst, factor, phase, last);
}

void SampleUp(const std::vector<std::complex<double>>& src, std::vector<std::complex<double>>& dst,
              double factor) {
  double phase = 0.0;
  std::complex<double> last{};
  SampleUp(src, dst, factor, phase, last);
}

// Uses the same grid and checks as SampleUp, but each output copies a neighbouring input instead
// of interpolating; only real samples are served.
void PeakSampleUp(const double* src, unsigned n, double* dst, unsigned& dstLen, double factor,
                  double& phase, double& last) {
  SAMPLE_UP_BODY(true);
}

void PeakSampleUp(const double* src, unsigned n, double* dst, unsigned& dstLen, double factor) {
  double phase = 0.0;
  double last = 0.0;
  PeakSampleUp(src, n, dst, dstLen, factor, phase, last);
}

void PeakSampleUp(const std::vector<double>& src, std::vector<double>& dst, double factor,
                  double& phase, double& last) {
  SAMPLE_UP_VECTOR_BODY(PeakSampleUp);
}

void PeakSampleUp(const std::vector<double>& src, std::vector<double>& dst, double factor) {
  double phase = 0.0;
  double last = 0.0;
  PeakSampleUp(src, dst, factor, phase, last);
}

// ---- decimation
// -------------------------------------------------------------------------------------

namespace {

// Computes ceil((n - phase) / factor) kept samples: n 10, factor 3 and phase 1 keep indexes 1, 4
// and 7. Because phase is below factor, the numerator cannot go negative; n 1, factor 3 and phase
// 2 keep none.
std::uint64_t DownCount(unsigned n, int factor, int phase) {
  return (static_cast<std::uint64_t>(n) + static_cast<std::uint64_t>(factor) - 1 -
          static_cast<std::uint64_t>(phase)) /
         static_cast<std::uint64_t>(factor);
}

template <class T>
void DownBody(const T* src, unsigned n, T* dst, unsigned count, int factor, int& phase) {
  for (unsigned j = 0; j < count; ++j)
    dst[j] = src[static_cast<std::size_t>(phase) +
                 static_cast<std::size_t>(j) * static_cast<std::size_t>(factor)];
  // The phase becomes the index of the next kept sample in the next block: 1 + 3 x 3 - 10 = 0.
  phase = static_cast<int>(static_cast<std::uint64_t>(phase) +
                           static_cast<std::uint64_t>(count) * factor - n);
}

}  // namespace

#define SAMPLE_DOWN_ARGS_CHECK                  \
  NUMERIX_REQUIRE(factor > 1, kFactorTooSmall); \
  NUMERIX_REQUIRE(phase >= 0 && phase < factor, kPhaseOutOfRange)

#define SAMPLE_DOWN_BODY                                    \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);      \
  NUMERIX_REQUIRE(n != 0, Text::kSrcSizeZero);              \
  SAMPLE_DOWN_ARGS_CHECK;                                   \
  const std::uint64_t count = DownCount(n, factor, phase);  \
  NUMERIX_REQUIRE(count <= dstLen, Text::kDstSizeTooSmall); \
  dstLen = static_cast<unsigned>(count);                    \
  DownBody(src, n, dst, dstLen, factor, phase)

// An empty result still moves the phase by n, as DownBody's update would with nothing kept: n 1,
// factor 3 and phase 2 leave phase 1. The pointer form is skipped in that case, since an empty
// vector's data may be null.
#define SAMPLE_DOWN_VECTOR_BODY                                      \
  NUMERIX_REQUIRE(&src != &dst, kSrcDstSame);                        \
  if (src.empty()) {                                                 \
    dst.clear();                                                     \
    return;                                                          \
  }                                                                  \
  const unsigned n = NUMERIX_LEN(src.size());                        \
  SAMPLE_DOWN_ARGS_CHECK;                                            \
  dst.resize(static_cast<std::size_t>(DownCount(n, factor, phase))); \
  unsigned dstLen = static_cast<unsigned>(dst.size());               \
  if (dst.empty()) {                                                 \
    /* Nothing to keep from this block; only the phase moves. */     \
    phase -= static_cast<int>(n);                                    \
    return;                                                          \
  }                                                                  \
  SampleDown(src.data(), n, dst.data(), dstLen, factor, phase)

// phase carries over between blocks; on return it is the first kept index of the next block.
void SampleDown(const double* src, unsigned n, double* dst, unsigned& dstLen, int factor,
                int& phase) {
  SAMPLE_DOWN_BODY;
}

void SampleDown(const std::complex<double>* src, unsigned n, std::complex<double>* dst,
                unsigned& dstLen, int factor, int& phase) {
  SAMPLE_DOWN_BODY;
}

// Starts at phase 0, so src[0] is kept.
void SampleDown(const double* src, unsigned n, double* dst, unsigned& dstLen, int factor) {
  int phase = 0;
  SampleDown(src, n, dst, dstLen, factor, phase);
}

void SampleDown(const std::complex<double>* src, unsigned n, std::complex<double>* dst,
                unsigned& dstLen, int factor) {
  int phase = 0;
  SampleDown(src, n, dst, dstLen, factor, phase);
}

void SampleDown(const std::vector<double>& src, std::vector<double>& dst, int factor, int& phase) {
  SAMPLE_DOWN_VECTOR_BODY;
}

void SampleDown(const std::vector<std::complex<double>>& src,
                std::vector<std::complex<double>>& dst, int factor, int& phase) {
  SAMPLE_DOWN_VECTOR_BODY;
}

void SampleDown(const std::vector<double>& src, std::vector<double>& dst, int factor) {
  int phase = 0;
  SampleDown(src, dst, factor, phase);
}

void SampleDown(const std::vector<std::complex<double>>& src,
                std::vector<std::complex<double>>& dst, int factor) {
  int phase = 0;
  SampleDown(src, dst, factor, phase);
}

// ---- cycle resampling
// -------------------------------------------------------------------------------

template <class T>
CycleResampling<T>::CycleResampling() : cycleSize_(0), taps_(0) {}

// Only stores the sizes; the decimating resampler is rebuilt on each Resample call that needs it.
template <class T>
void CycleResampling<T>::Create(unsigned cycleSize, unsigned taps) {
  NUMERIX_REQUIRE(cycleSize != 0, kCycleSizeZero);
  cycleSize_ = cycleSize;
  taps_ = taps;
  input_.clear();
}

template <class T>
void CycleResampling<T>::Resample(const T* src, unsigned len, T* dst, unsigned dstLen) {
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);
  NUMERIX_REQUIRE(dstLen >= cycleSize_, kDstLessCycleSize);
  NUMERIX_REQUIRE(cycleSize_ != 0, kCycleSizeZero);
  NUMERIX_REQUIRE(len != 0, Text::kSrcSizeZero);
  const std::size_t size = cycleSize_;
  // An exact fit is copied unchanged.
  if (len == size) {
    std::copy(src, src + len, dst);
    return;
  }

  const T* samples = src;
  std::size_t m = len;
  if (len > size) {
    // Decimate by d with the filter centred on the kept samples: its group delay of
    // (taps - 1) / 2 inputs is l whole output steps plus the down phase h.
    const std::size_t d = (len + size - 1) / size;
    // Choosing d = ceil(len / size) makes m = floor(len / d) at most size: len 1000 and size 256
    // give d 4 and m 250.
    m = len / d;
    const long long taps = taps_;
    const long long step = static_cast<long long>(d);
    const long long l = taps / (2 * step);
    // With 101 taps and d 4, l = 12 and h = (50 - 48) mod 4 = 2, so 50 = 12 x 4 + 2. The double
    // modulo keeps h in [0, d).
    const long long h = (((taps - 1) / 2 - l * step) % step + step) % step;
    // The anti-alias corner sits at 0.5 / d of the input rate, and the down phase h lines up the
    // kept samples with the filter delay.
    resampling_.Create(1, static_cast<unsigned>(d), static_cast<int>(taps_),
                       0.5 / static_cast<double>(d), 0, static_cast<int>(h));
    // The period repeats: the delay line holds the cycle backwards from its last sample.
    delayLine_.resize(taps_);
    // src wraps by j % len, so a delay line longer than the period repeats it. Its size matches
    // Create's ceil(taps / 1).
    for (std::size_t j = 0; j < delayLine_.size(); ++j)
      delayLine_[delayLine_.size() - 1 - j] = src[(len - 1 - j % len)];
    // A filled history makes the first outputs usable without waiting for startup.
    resampling_.SetDelayLine(delayLine_);
    // (m + l) x d + h inputs of the periodic extension give m + l outputs plus h leftover samples.
    // In the example, 1050 inputs give 262 outputs, and the first l of them belong to the filter
    // delay.
    input_.resize(static_cast<std::size_t>((static_cast<long long>(m) + l) * step + h));
    for (std::size_t i = 0; i < input_.size(); ++i) input_[i] = src[i % len];
    unsigned produced = static_cast<unsigned>(input_.size());
    // src and dst are one array here, which Resample allows. produced enters as the capacity and
    // returns as the output count.
    resampling_.Resample(input_.data(), static_cast<unsigned>(input_.size()), input_.data(),
                         produced);
    // Skipping the first l outputs leaves m samples aligned with the period.
    samples = input_.data() + l;
  }

  if (m < size) {
    // Close the period (its first sample after its last) and interpolate to the cycle size.
    std::vector<T> closed(samples, samples + m);
    // Appending the first sample lets interpolation run across the wrap, from the period's last
    // sample back to its first.
    closed.push_back(samples[0]);
    const double factor = static_cast<double>(size) / static_cast<double>(m);
    double phase = 0.0;
    T last{};
    // With m 250 and size 256, factor 1.024 over 251 samples gives span 256 and 257 outputs. The
    // last one lands on the closing sample, and only the first 256 are copied.
    output_.resize(
        static_cast<std::size_t>(UpCount(static_cast<unsigned>(closed.size()), factor, 0.0)));
    unsigned count = static_cast<unsigned>(output_.size());
    SampleUp(closed.data(), static_cast<unsigned>(closed.size()), output_.data(), count, factor,
             phase, last);
    std::copy(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(size), dst);
  } else {
    // Here m equals size, as with len 512 and size 256, where d is 2.
    std::copy(samples, samples + m, dst);
  }
}

template <class T>
void CycleResampling<T>::Resample(const std::vector<T>& src, std::vector<T>& dst) {
  NUMERIX_REQUIRE(!src.empty(), kSrcEmpty);
  dst.resize(cycleSize_);
  // dst is resized to the cycle size first; before Create that size is 0, and the pointer form
  // then throws.
  Resample(src.data(), NUMERIX_LEN(src.size()), dst.data(), NUMERIX_LEN(dst.size()));
}

template class CycleResampling<double>;
template class CycleResampling<std::complex<double>>;

// Builds a one-off resampler whose element type comes from src's pointer type, so one body serves
// real and complex samples.
#define CYCLE_RESAMPLE_BODY                                                         \
  CycleResampling<std::remove_const_t<std::remove_pointer_t<decltype(src)>>> cycle; \
  cycle.Create(size, kCycleTaps);                                                   \
  cycle.Resample(src, len, dst, size)

namespace {
// With these 101 taps and d 4, l is 12 and h is 2.
constexpr unsigned kCycleTaps = 101;
}

void CycleResample(const double* src, unsigned len, double* dst, unsigned size) {
  CYCLE_RESAMPLE_BODY;
}

void CycleResample(const std::complex<double>* src, unsigned len, std::complex<double>* dst,
                   unsigned size) {
  CYCLE_RESAMPLE_BODY;
}

// A size of 0 passes this point and is refused by Create.
void CycleResample(const std::vector<double>& src, unsigned size, std::vector<double>& dst) {
  NUMERIX_REQUIRE(!src.empty(), kSrcEmpty);
  dst.resize(size);
  CycleResample(src.data(), NUMERIX_LEN(src.size()), dst.data(), size);
}

void CycleResample(const std::vector<std::complex<double>>& src, unsigned size,
                   std::vector<std::complex<double>>& dst) {
  NUMERIX_REQUIRE(!src.empty(), kSrcEmpty);
  dst.resize(size);
  CycleResample(src.data(), NUMERIX_LEN(src.size()), dst.data(), size);
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef CYCLE_RESAMPLE_BODY
#undef SAMPLE_DOWN_ARGS_CHECK
#undef SAMPLE_DOWN_BODY
#undef SAMPLE_DOWN_VECTOR_BODY
#undef SAMPLE_UP_BODY
#undef SAMPLE_UP_VECTOR_BODY
