// Probe series, cursors and tools that count what the chart asks of them, a chart placed in a
// window, and a recorder of the chart's notifications.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/cursor.h"
#include "quarn/chart/series.h"
#include "quarn/chart/tool.h"

namespace probes {

using namespace Quarn::Chart;

// Counts per hook name, shared by every probe of one test.
using Counts = std::map<std::string, int>;

class ProbeSeries : public Series {
 public:
  ProbeSeries(ChartCtrl& chart, Counts& counts, std::vector<const Series*>* order = nullptr)
      : Series(chart), counts_(counts), order_(order) {}
  void OnDraw(Canvas&) override {
    ++counts_["series"];
    if (order_ != nullptr) order_->push_back(this);
  }

 private:
  Counts& counts_;
  std::vector<const Series*>* order_;
};

class ProbeTool : public Tool {
 public:
  ProbeTool(ChartCtrl& chart, Counts& counts, int shrinkPlot = 0)
      : Tool(chart, ToolZoom), counts_(counts), shrink_(shrinkPlot) {}
  void OnClipMargin(Canvas&, const CRect&, CRect& plot) override {
    ++counts_["clip"];
    plot.DeflateRect(shrink_, shrink_);
  }
  void OnDrawAfterBackground(Canvas&) override { ++counts_["background"]; }
  void OnDrawAfterAxis(Canvas&) override { ++counts_["axes"]; }
  void OnDrawAfterSeries(Canvas&) override { ++counts_["afterSeries"]; }
  void OnDrawAfterCursor(Canvas&) override { ++counts_["top"]; }
  bool OnClick(CPoint, HitFlags, ChartBase*) override {
    ++counts_["toolClick"];
    return takeClicks;
  }
  bool OnWndMsg(const ChartMessage& m, long*) override {
    messages.push_back(m);
    return consume;
  }
  bool takeClicks = false;
  bool consume = false;
  std::vector<ChartMessage> messages;

 private:
  Counts& counts_;
  int shrink_;
};

// A cursor that is hit inside a rectangle and records what it is given.
class ProbeCursor : public Cursor {
 public:
  ProbeCursor(ChartCtrl& chart, CRect area = CRect()) : Cursor(chart), area_(area) {}
  bool HitTest(CPoint p) const override { return area_.PtInRect(p); }
  void OnDraw(Canvas&) override { drawn.push_back(IsActive()); }
  bool OnClick(CPoint, HitFlags flags, ChartBase*) override {
    clicks.push_back(flags.to_ulong());
    return takeClicks;
  }
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override {
    keys.push_back({key, repeat, flags});
  }
  void OnSync(const Cursor& other) override { syncedFrom.push_back(&other); }
  using Cursor::GetMarkTextFromHandler;
  using Cursor::HitTestSegment;

  struct Key {
    unsigned key, repeat, flags;
  };
  std::vector<bool> drawn;
  std::vector<unsigned long> clicks;
  std::vector<Key> keys;
  std::vector<const Cursor*> syncedFrom;
  bool takeClicks = false;

 private:
  CRect area_;
};

// Records every notification the chart sends (code and object).
struct NotifyLog {
  struct Entry {
    int code;
    void* object;
    std::uintptr_t id;
  };
  explicit NotifyLog(ChartCtrl& chart, bool withDraw = false) {
    connection = chart.ConnectNotify([this, withDraw](const ChartNotify& n) -> long {
      if (withDraw || (n.code != NM_CHART_AFTER_DRAW && n.code != NM_CHART_BEFORE_SERIES)) {
        entries.push_back({n.code, n.object, n.idFrom});
      }
      return 1;
    });
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const auto& e : entries) codes.push_back(e.code);
    return codes;
  }
  std::vector<Entry> entries;
  boost::signals2::scoped_connection connection;
};

// A chart in a top-level window of the given size, laid out once.
struct PlacedChart {
  explicit PlacedChart(int w = 200, int h = 100) {
    window.resize(w, h);
    chart = new ChartCtrl;
    chart->Create(CRect(0, 0, w, h), &window, 7);
  }
  // A full composition at the chart's size, so the layout (plot rectangle) is known.
  void Layout() {
    Canvas canvas;
    canvas.Init(chart->GetClientRect());
    chart->OnDraw(canvas, chart->GetClientRect(), ChartCtrl::DrawAll);
  }
  QWidget window;
  ChartCtrl* chart;
};

}  // namespace probes
