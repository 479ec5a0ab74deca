#pragma once
// FFTW (double precision) for the library's own use: aligned work arrays, transform sizes, and
// plans that are made once per thread and size and then run on any array of that size.
//
// FFTW's planner is not thread-safe; the first plan of the process switches on FFTW's own planner
// lock (fftw_make_planner_thread_safe), so planning may happen on any thread, also by other code of
// the process. Running a plan (the new-array execute functions) is thread-safe in FFTW.
// Plans are made with FFTW_ESTIMATE: planning is cheap, leaves the arrays alone, and the same
// size always gets the same algorithm, so results do not change from run to run.

#include <fftw3.h>

#include <cstddef>

namespace Quarn::Math::Detail::Fft {

// A growable array of doubles from fftw_malloc. Every sub-array that starts a multiple of
// kAlignDoubles into it has the alignment FFTW plans for.
class Buffer
{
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
constexpr std::size_t AlignedCount(std::size_t count) noexcept
{
    return (count + Buffer::kAlignDoubles - 1) / Buffer::kAlignDoubles * Buffer::kAlignDoubles;
}

// The smallest n >= minimum whose prime factors are 2, 3, 5 and 7 (sizes FFTW is fast at); 0 when
// there is none within FFTW's int sizes.
std::size_t GoodSize(std::size_t minimum) noexcept;

enum class Kind
{
    RealForward,     // n reals -> n / 2 + 1 complex values, in place (array of 2 (n / 2 + 1) doubles)
    RealBackward,    // the inverse, unnormalised, in place
    ComplexForward,  // n complex values, in place, exponent sign -1
    ComplexBackward  // the inverse, unnormalised, in place
};

// Switches on FFTW's planner lock (once per process). Call it before making or destroying a plan
// of one's own.
void EnsurePlannerThreadSafe() noexcept;

// Runs the in-place transform of the kind and size on data (aligned as Buffer hands out). Returns
// false when no plan could be made (nothing is then written).
bool Transform(Kind kind, std::size_t n, double* data) noexcept;

} // namespace Quarn::Math::Detail::Fft
