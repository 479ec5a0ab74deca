// FFTW work arrays and per-thread plans.

#include "fftw_support.h"

#include <array>
#include <climits>
#include <cstdint>

namespace Quarn::Math::Detail::Fft {

Buffer::~Buffer()
{
    fftw_free(data_);
}

double* Buffer::Reserve(std::size_t count) noexcept
{
    if (count <= capacity_)
        return data_;
    if (count > SIZE_MAX / sizeof(double))
        return nullptr;
    double* grown = fftw_alloc_real(count);
    if (grown == nullptr)
        return nullptr;
    fftw_free(data_);
    data_ = grown;
    capacity_ = count;
    return data_;
}

std::size_t GoodSize(std::size_t minimum) noexcept
{
    constexpr std::size_t kLimit = INT_MAX;
    if (minimum <= 1)
        return 1;
    if (minimum > kLimit)
        return 0;
    std::size_t best = 0;
    // Every 2^a 3^b 5^c 7^d in [minimum, 2 * minimum): a power of two always lies there.
    for (std::size_t p7 = 1; p7 < 2 * minimum; p7 *= 7)
        for (std::size_t p5 = p7; p5 < 2 * minimum; p5 *= 5)
            for (std::size_t p3 = p5; p3 < 2 * minimum; p3 *= 3) {
                std::size_t n = p3;
                while (n < minimum)
                    n *= 2;
                if (best == 0 || n < best)
                    best = n;
            }
    return best <= kLimit ? best : 0;
}

void EnsurePlannerThreadSafe() noexcept
{
    // Thread-safe static initialisation: the first caller switches the lock on, the others wait.
    [[maybe_unused]] static const bool done = (fftw_make_planner_thread_safe(), true);
}

namespace {

// The plans of one thread, a few sizes, the least recently used one replaced.
class PlanCache
{
public:
    PlanCache() = default;
    PlanCache(const PlanCache&) = delete;
    PlanCache& operator=(const PlanCache&) = delete;
    ~PlanCache()
    {
        for (Entry& entry : entries_)
            if (entry.plan != nullptr)
                fftw_destroy_plan(entry.plan);
    }

    fftw_plan Get(Kind kind, std::size_t n, double* data)
    {
        ++clock_;
        Entry* victim = &entries_[0];
        for (Entry& entry : entries_) {
            if (entry.plan != nullptr && entry.kind == kind && entry.n == n) {
                entry.used = clock_;
                return entry.plan;
            }
            if (entry.used < victim->used)
                victim = &entry;
        }
        const fftw_plan plan = Make(kind, n, data);
        if (plan == nullptr)
            return nullptr;
        if (victim->plan != nullptr)
            fftw_destroy_plan(victim->plan);
        *victim = Entry{plan, kind, n, clock_};
        return plan;
    }

private:
    struct Entry
    {
        fftw_plan plan = nullptr;
        Kind kind = Kind::RealForward;
        std::size_t n = 0;
        std::uint64_t used = 0;
    };

    static fftw_plan Make(Kind kind, std::size_t n, double* data)
    {
        EnsurePlannerThreadSafe();
        const int size = static_cast<int>(n);
        auto* cplx = reinterpret_cast<fftw_complex*>(data);
        switch (kind) {
        case Kind::RealForward:
            return fftw_plan_dft_r2c_1d(size, data, cplx, FFTW_ESTIMATE);
        case Kind::RealBackward:
            return fftw_plan_dft_c2r_1d(size, cplx, data, FFTW_ESTIMATE);
        case Kind::ComplexForward:
            return fftw_plan_dft_1d(size, cplx, cplx, FFTW_FORWARD, FFTW_ESTIMATE);
        case Kind::ComplexBackward:
            return fftw_plan_dft_1d(size, cplx, cplx, FFTW_BACKWARD, FFTW_ESTIMATE);
        }
        return nullptr;
    }

    std::array<Entry, 8> entries_{};
    std::uint64_t clock_ = 0;
};

} // namespace

bool Transform(Kind kind, std::size_t n, double* data) noexcept
{
    if (data == nullptr || n == 0 || n > INT_MAX)
        return false;
    thread_local PlanCache cache;
    const fftw_plan plan = cache.Get(kind, n, data);
    if (plan == nullptr)
        return false;
    auto* cplx = reinterpret_cast<fftw_complex*>(data);
    switch (kind) {
    case Kind::RealForward:
        fftw_execute_dft_r2c(plan, data, cplx);
        break;
    case Kind::RealBackward:
        fftw_execute_dft_c2r(plan, cplx, data);
        break;
    case Kind::ComplexForward:
    case Kind::ComplexBackward:
        fftw_execute_dft(plan, cplx, cplx);
        break;
    }
    return true;
}

} // namespace Quarn::Math::Detail::Fft
