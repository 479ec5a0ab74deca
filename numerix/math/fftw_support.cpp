// FFTW work arrays, plans under the library's planner lock, the wisdom file, and per-thread
// in-place plans.

#include "fftw_support.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include <unistd.h>

namespace Quarn::Math::Detail::Fft {

Buffer::~Buffer() {
  fftw_free(data_);
}

double* Buffer::Reserve(std::size_t count) noexcept {
  if (count <= capacity_) return data_;
  if (count > SIZE_MAX / sizeof(double)) return nullptr;
  double* grown = fftw_alloc_real(count);
  if (grown == nullptr) return nullptr;
  fftw_free(data_);
  data_ = grown;
  capacity_ = count;
  return data_;
}

std::size_t GoodSize(std::size_t minimum) noexcept {
  constexpr std::size_t kLimit = INT_MAX;
  if (minimum <= 1) return 1;
  if (minimum > kLimit) return 0;
  std::size_t best = 0;
  // Every 2^a 3^b 5^c 7^d in [minimum, 2 * minimum): a power of two always lies there.
  for (std::size_t p7 = 1; p7 < 2 * minimum; p7 *= 7)
    for (std::size_t p5 = p7; p5 < 2 * minimum; p5 *= 5)
      for (std::size_t p3 = p5; p3 < 2 * minimum; p3 *= 3) {
        std::size_t n = p3;
        while (n < minimum) n *= 2;
        if (best == 0 || n < best) best = n;
      }
  return best <= kLimit ? best : 0;
}

namespace {

// The library's planner lock: every plan it makes or destroys and every wisdom file access.
// Never destroyed, since plans held by static objects are destroyed at exit in any order.
std::mutex& PlannerMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

void EnsurePlannerThreadSafe() noexcept {
  // Thread-safe static initialisation: the first caller switches the lock on, the others wait.
  [[maybe_unused]] static const bool done = (fftw_make_planner_thread_safe(), true);
}

bool Measuring() noexcept {
  const char* setting = std::getenv(kPlanningVariable);
  return setting == nullptr || std::strcmp(setting, "estimate") != 0;
}

// Reads the wisdom file into FFTW's wisdom (merging with what the process has). A missing or
// unreadable file is no error: the plans are then measured.
void ImportWisdom(const std::string& path) {
  if (!path.empty()) fftw_import_wisdom_from_filename(path.c_str());
}

void ImportWisdomOnce() {
  static bool done = false;  // under the planner lock
  if (!done) {
    done = true;
    ImportWisdom(WisdomPath());
  }
}

// Writes the process's wisdom, merged with what other processes have written since, to the file:
// into a file beside it, then renamed over it, so that a reader never sees half a file. Failures
// are quiet: the wisdom only saves time.
void ExportWisdom() {
  const std::string path = WisdomPath();
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return;
  ImportWisdom(path);
  const std::string part = path + "." + std::to_string(static_cast<long long>(getpid())) + ".part";
  if (fftw_export_wisdom_to_filename(part.c_str()) == 0 ||
      std::rename(part.c_str(), path.c_str()) != 0)
    std::remove(part.c_str());
}

fftw_plan Plan(Kind kind, int n, double* in, double* out, unsigned flags) noexcept {
  auto* cin = reinterpret_cast<fftw_complex*>(in);
  auto* cout = reinterpret_cast<fftw_complex*>(out);
  switch (kind) {
    case Kind::RealForward:
      return fftw_plan_dft_r2c_1d(n, in, cout, flags);
    case Kind::RealBackward:
      return fftw_plan_dft_c2r_1d(n, cin, out, flags);
    case Kind::ComplexForward:
      return fftw_plan_dft_1d(n, cin, cout, FFTW_FORWARD, flags);
    case Kind::ComplexBackward:
      return fftw_plan_dft_1d(n, cin, cout, FFTW_BACKWARD, flags);
  }
  return nullptr;
}

}  // namespace

std::string WisdomPath() {
  std::filesystem::path cache;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/')
    cache = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    cache = std::filesystem::path(home) / ".cache";
  else
    return {};
  return (cache / "numerix" / "fftw-wisdom").string();
}

fftw_plan MakePlan(Kind kind, std::size_t n, double* in, double* out, Rigor rigor) noexcept {
  if (n == 0 || n > INT_MAX || in == nullptr || out == nullptr) return nullptr;
  const int size = static_cast<int>(n);
  std::lock_guard lock(PlannerMutex());
  EnsurePlannerThreadSafe();
  if (rigor == Rigor::Estimate || !Measuring()) return Plan(kind, size, in, out, FFTW_ESTIMATE);
  // Only the path strings can throw (no memory): the plan is then made without the file.
  try {
    ImportWisdomOnce();
  } catch (...) {
  }
  if (const fftw_plan known = Plan(kind, size, in, out, FFTW_MEASURE | FFTW_WISDOM_ONLY))
    return known;
  const fftw_plan measured = Plan(kind, size, in, out, FFTW_MEASURE);
  if (measured != nullptr) {
    try {
      ExportWisdom();
    } catch (...) {
    }
  }
  return measured;
}

void DestroyPlan(fftw_plan plan) noexcept {
  if (plan == nullptr) return;
  std::lock_guard lock(PlannerMutex());
  fftw_destroy_plan(plan);
}

namespace {

// The plans of one thread, a few sizes, the least recently used one replaced.
class PlanCache {
 public:
  PlanCache() = default;
  PlanCache(const PlanCache&) = delete;
  PlanCache& operator=(const PlanCache&) = delete;
  ~PlanCache() {
    for (Entry& entry : entries_) DestroyPlan(entry.plan);
  }

  fftw_plan Get(Kind kind, std::size_t n, double* data) {
    ++clock_;
    Entry* victim = &entries_[0];
    for (Entry& entry : entries_) {
      if (entry.plan != nullptr && entry.kind == kind && entry.n == n) {
        entry.used = clock_;
        return entry.plan;
      }
      if (entry.used < victim->used) victim = &entry;
    }
    const fftw_plan plan = MakePlan(kind, n, data, data, Rigor::Estimate);
    if (plan == nullptr) return nullptr;
    DestroyPlan(victim->plan);
    *victim = Entry{plan, kind, n, clock_};
    return plan;
  }

 private:
  struct Entry {
    fftw_plan plan = nullptr;
    Kind kind = Kind::RealForward;
    std::size_t n = 0;
    std::uint64_t used = 0;
  };

  std::array<Entry, 8> entries_{};
  std::uint64_t clock_ = 0;
};

}  // namespace

bool Transform(Kind kind, std::size_t n, double* data) noexcept {
  if (data == nullptr || n == 0 || n > INT_MAX) return false;
  thread_local PlanCache cache;
  const fftw_plan plan = cache.Get(kind, n, data);
  if (plan == nullptr) return false;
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

}  // namespace Quarn::Math::Detail::Fft
