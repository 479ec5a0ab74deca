// A laid-out chart for the band and harmonic cursor tests: the cursor is added to it, drawn on a
// recording canvas with fixed text sizes, and its drags are driven through the protected steps.
#pragma once

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "chart_test_support.h"
#include "quarn/chart/canvas_record.h"
#include "tool_probes.h"

namespace band_cursor_test {

using namespace Quarn::Chart;

// Bottom axis 0..100 and left axis 0..10 over the plot of a shown 400 x 300 chart.
struct CursorChart : tool_probes::RangedChart {
  template <class C>
  boost::shared_ptr<C> Add() {
    auto cursor = boost::make_shared<C>(*chart);
    chart->AddCursor(cursor);
    return cursor;
  }
  // Lays the chart out again after an axis change.
  void Relayout() { Layout(); }
  CanvasRecord Draw(Cursor& cursor) {
    Canvas canvas;
    canvas.InitRecording(chart->GetClientRect(), grapher_test::FixedTextMeasure);
    cursor.OnDraw(canvas);
    return *canvas.GetRecord();
  }
  int X(double v) { return Bottom().ValueToScreen(v); }
  // A point on the plot at horizontal value x, halfway up.
  CPoint At(double x) { return CPoint(X(x), Left().ValueToScreen(5.0)); }
};

inline std::vector<std::wstring> Texts(const CanvasRecord& record) {
  std::vector<std::wstring> texts;
  for (const DrawCall& call : record.Calls("Text")) texts.push_back(call.text);
  return texts;
}

}  // namespace band_cursor_test
