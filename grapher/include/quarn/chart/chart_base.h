#pragma once
// ChartBase: the root of every chart object: a user data word and the chart control it belongs to.
#include <grapher_export.h>

#include <cstdint>

namespace Quarn::Chart {

class ChartCtrl;

class GRAPHER_EXPORT ChartBase {
 public:
  explicit ChartBase(ChartCtrl& chart) : chart_(&chart) {}
  ChartBase(const ChartBase&) = default;
  ChartBase& operator=(const ChartBase&) = default;
  virtual ~ChartBase();

  ChartCtrl& GetChart() const { return *chart_; }

  // The word is as wide as a pointer, so a pointer stored with SetDataPtr comes back whole;
  // GetData returns its low 32 bits.
  void SetData(std::uint32_t data) { data_ = data; }
  std::uint32_t GetData() const { return static_cast<std::uint32_t>(data_); }
  void SetDataPtr(void* data) { data_ = reinterpret_cast<std::uintptr_t>(data); }
  void* GetDataPtr() const { return reinterpret_cast<void*>(data_); }

 private:
  std::uintptr_t data_ = 0;
  ChartCtrl* chart_;
};

}  // namespace Quarn::Chart
