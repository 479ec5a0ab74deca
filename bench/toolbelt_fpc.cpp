// FPC compression of double arrays beside memcpy and zlib level 1: throughput (bytes of doubles
// per second) and ratio (compressed / original size) on a smooth signal and on random bit patterns.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "quarn/fpc.h"

namespace {

constexpr std::size_t kCount = 1 << 18;  // 2 MiB of doubles
constexpr long kLevel = 16;

const std::vector<double>& Data(int kind) {
  static const std::vector<double> smooth = [] {
    std::vector<double> v(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
      const double t = static_cast<double>(i) / 25600.0;
      v[i] = 2.0 * std::sin(2 * M_PI * 50 * t) + 0.3 * std::sin(2 * M_PI * 1230 * t);
    }
    return v;
  }();
  static const std::vector<double> random = [] {
    std::mt19937_64 rng(1);
    std::vector<double> v(kCount);
    for (auto& d : v) d = std::bit_cast<double>(rng());
    return v;
  }();
  return kind == 0 ? smooth : random;
}

void Label(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "smooth" : "random");
}

void Report(benchmark::State& state, std::size_t compressedBytes) {
  const auto raw = static_cast<double>(kCount * sizeof(double));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCount * sizeof(double)));
  state.counters["ratio"] = static_cast<double>(compressedBytes) / raw;
  Label(state);
}

void BM_Memcpy(benchmark::State& state) {
  const auto& in = Data(static_cast<int>(state.range(0)));
  std::vector<double> out(in.size());
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size() * sizeof(double));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state, in.size() * sizeof(double));
}

void BM_FpcCompress(benchmark::State& state) {
  const auto& in = Data(static_cast<int>(state.range(0)));
  std::vector<double> out;
  for (auto _ : state) {
    Quarn::FPC_Compress(in, out, kLevel);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, out.size() * sizeof(double));
}

void BM_FpcDecompress(benchmark::State& state) {
  const auto& in = Data(static_cast<int>(state.range(0)));
  std::vector<double> packed, out;
  Quarn::FPC_Compress(in, packed, kLevel);
  for (auto _ : state) {
    Quarn::FPC_Decompress(packed, out);
    benchmark::DoNotOptimize(out.data());
  }
  if (out.size() != in.size() ||
      std::memcmp(out.data(), in.data(), in.size() * sizeof(double)) != 0) {
    state.SkipWithError("round trip differs");
  }
  Report(state, packed.size() * sizeof(double));
}

void BM_ZlibCompress(benchmark::State& state) {
  const auto& in = Data(static_cast<int>(state.range(0)));
  const auto inBytes = static_cast<uLong>(in.size() * sizeof(double));
  std::vector<Bytef> out(compressBound(inBytes));
  uLongf outBytes = 0;
  for (auto _ : state) {
    outBytes = static_cast<uLongf>(out.size());
    if (compress2(out.data(), &outBytes, reinterpret_cast<const Bytef*>(in.data()), inBytes, 1) !=
        Z_OK) {
      state.SkipWithError("compress2 failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, outBytes);
}

void BM_ZlibDecompress(benchmark::State& state) {
  const auto& in = Data(static_cast<int>(state.range(0)));
  const auto inBytes = static_cast<uLong>(in.size() * sizeof(double));
  std::vector<Bytef> packed(compressBound(inBytes));
  uLongf packedBytes = static_cast<uLongf>(packed.size());
  compress2(packed.data(), &packedBytes, reinterpret_cast<const Bytef*>(in.data()), inBytes, 1);
  std::vector<double> out(in.size());
  for (auto _ : state) {
    uLongf outBytes = inBytes;
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outBytes, packed.data(), packedBytes) !=
        Z_OK) {
      state.SkipWithError("uncompress failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, packedBytes);
}

BENCHMARK(BM_Memcpy)->Arg(0)->Arg(1);
BENCHMARK(BM_FpcCompress)->Arg(0)->Arg(1);
BENCHMARK(BM_FpcDecompress)->Arg(0)->Arg(1);
BENCHMARK(BM_ZlibCompress)->Arg(0)->Arg(1);
BENCHMARK(BM_ZlibDecompress)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
