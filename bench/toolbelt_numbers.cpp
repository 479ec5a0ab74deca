// Number texts per call against the plain standard-library conversions they build on: the
// formatter against to_chars into a char buffer, the metric-prefix reader against strtod.
#include <quarn/number_format.h>
#include <quarn/number_parse.h>

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <string>

namespace {

// Overall values as the measurement grid shows them: small accelerations to large counts.
constexpr std::array<double, 8> kValues = {0.000123456, 0.0421,   1.2345678,  9.81,
                                           123.456,     4567.891, 98765.4321, -3.25};

constexpr std::array<const char*, 8> kNarrowTexts = {"12.5",  "1.5", "-2.5",    "47",
                                                     "0.001", "3",   "220.125", "5."};
const std::array<std::wstring, 8> kWideTexts = {L"12.5k", L"1.5M", L"-2.5u",    L"47",
                                                L"0.001", L"3K",   L"220.125m", L"5."};

void FloorToChars(benchmark::State& state) {
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, kValues[i++ & 7],
                                      std::chars_format::fixed, 6);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FloorToChars);

void ToFloatingPointStringSignificant(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::wstring text =
        Quarn::ToFloatingPointString(kValues[i++ & 7], 6, Quarn::SignificantDigits, true);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(ToFloatingPointStringSignificant);

void ToFloatingPointStringDecimals(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::wstring text =
        Quarn::ToFloatingPointString(kValues[i++ & 7], 6, Quarn::DecimalPlaces, false);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(ToFloatingPointStringDecimals);

void FloorStrtod(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const char* text = kNarrowTexts[i++ & 7];
    benchmark::DoNotOptimize(text);
    double value = std::strtod(text, nullptr);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(FloorStrtod);

void MetricPrefixToDouble(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    double value = Quarn::MetricPrefixToDouble(kWideTexts[i++ & 7]);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(MetricPrefixToDouble);

}  // namespace

BENCHMARK_MAIN();
