#pragma once
// FFTW (double precision) for the library's own use: aligned work arrays, transform sizes, plans
// made under one lock (measured, with wisdom kept in the user's cache folder), and the per-thread
// in-place plans of the correlations.
//
// FFTW's planner is not thread-safe. Every plan the library makes or destroys, and every wisdom
// file it reads or writes, goes through one process-wide lock here; the first plan also switches on
// FFTW's own planner lock (fftw_make_planner_thread_safe), so that other code of the process may
// plan on other threads too. Running a plan (the new-array execute functions) is thread-safe in
// FFTW.

#include <fftw3.h>

#include <cstddef>
#include <string>

namespace Quarn::Math::Detail::Fft {

// A growable array of doubles from fftw_malloc. Every sub-array that starts a multiple of
// kAlignDoubles into it has the alignment FFTW plans for.
class Buffer {
 public:
  static constexpr std::size_t kAlignDoubles = 8;  // 64 bytes

  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer();

  // At least count doubles (the contents are not kept); null when no memory could be had. The
  // capacity only grows, so repeated calls of one size allocate nothing.
  double* Reserve(std::size_t count) noexcept;

 private:
  double* data_ = nullptr;
  std::size_t capacity_ = 0;
};

// count rounded up to a multiple of Buffer::kAlignDoubles.
constexpr std::size_t AlignedCount(std::size_t count) noexcept {
  return (count + Buffer::kAlignDoubles - 1) / Buffer::kAlignDoubles * Buffer::kAlignDoubles;
}

// The smallest n >= minimum whose prime factors are 2, 3, 5 and 7 (sizes FFTW is fast at); 0 when
// there is none within FFTW's int sizes.
std::size_t GoodSize(std::size_t minimum) noexcept;

enum class Kind {
  RealForward,     // n reals -> n / 2 + 1 complex values
  RealBackward,    // the inverse, unnormalised; destroys its input
  ComplexForward,  // n complex values, exponent sign -1
  ComplexBackward  // the inverse, unnormalised
};

// How much effort a plan gets.
enum class Rigor {
  Estimate,  // FFTW_ESTIMATE: quick to make, leaves the arrays alone, always the same algorithm
  Measured   // the library's setting: FFTW_MEASURE with wisdom, unless the environment says
             // otherwise
};

// The environment variable that chooses the planning of Rigor::Measured: "estimate" plans with
// FFTW_ESTIMATE and leaves the wisdom file alone (for tests, which must not be slowed down by
// measuring nor write into the user's cache); anything else, or nothing, measures.
inline constexpr char kPlanningVariable[] = "NUMERIX_FFT_PLANNING";

// The wisdom file: <cache>/numerix/fftw-wisdom, where <cache> is $XDG_CACHE_HOME when that is an
// absolute path, else $HOME/.cache; empty when neither is known.
std::string WisdomPath();

// A plan of the kind and length n from in to out (in == out: in place). Measured plans try the
// wisdom first (the file is read at the first measured plan of the process); a plan that had to be
// measured is added to the file. Measuring overwrites in and out: pass work arrays with the
// alignment the plan will run on. Null when no plan could be made.
fftw_plan MakePlan(Kind kind, std::size_t n, double* in, double* out, Rigor rigor) noexcept;

// Destroys a plan of MakePlan (null is ignored).
void DestroyPlan(fftw_plan plan) noexcept;

// Runs the in-place transform of the kind and size on data (aligned as Buffer hands out), with a
// per-thread estimated plan. Returns false when no plan could be made (nothing is then written).
bool Transform(Kind kind, std::size_t n, double* data) noexcept;

}  // namespace Quarn::Math::Detail::Fft
