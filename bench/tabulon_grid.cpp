// Filling and repainting the overall-values grid: 25 x 10 cells with two header rows, a caption
// column and merged headers; 75 value texts change, then one paint at 1293 x 625. Our grid beside
// a QTableWidget doing the same, with the time ratio as a counter.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTableWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tabulon/grid_ctrl.h"

namespace {

constexpr int kRows = 25, kCols = 10, kWidth = 1293, kHeight = 625;

struct OurGrid {
  CGridCtrl grid{0, 0, 0, 0};
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  OurGrid() {
    grid.setFrameShape(QFrame::NoFrame);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.resize(kWidth, kHeight);
    grid.SetRedraw(false);
    grid.SetFixedColumnCount(1);
    grid.SetFixedRowCount(2);
    grid.SetColumnCount(kCols);
    grid.SetRowCount(kRows);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    grid.setFont(font);
    grid.SetColumnWidth(0, 171);
    for (int a = 0; a < 3; ++a) {
      grid.SetColumnWidth(1 + 3 * a, 150);
      grid.SetColumnWidth(2 + 3 * a, 124);
      grid.SetColumnWidth(3 + 3 * a, 100);
    }
    const int h = kHeight / kRows;
    for (int r = 0; r < kRows; ++r) grid.SetRowHeight(r, r == 0 ? kHeight - 24 * h : h);
    for (int r = 2; r < kRows; ++r) {
      grid.GetCell(r, 0)->SetText(std::wstring(L"      Velocity RMS"));
      grid.GetCell(r, 0)->SetBackClr(RGB(235, 249, 225));
      for (int a = 0; a < 3; ++a) {
        grid.GetCell(r, 1 + 3 * a)->SetText(std::wstring(L"     10 - 1kHz"));
        CGridCellBase* value = grid.GetCell(r, 2 + 3 * a);
        value->SetFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        value->SetState(value->GetState() | GVIS_READONLY);
        value->SetTextClr(RGB(52, 133, 199));
        grid.GetCell(r, 3 + 3 * a)->SetText(std::wstring(L"    mm/s"));
      }
    }
    for (int a = 0; a < 3; ++a) grid.MergeCells(0, 1 + 3 * a, 0, 3 + 3 * a);
    grid.SetRedraw(true);
  }
  void Update(int round) {
    for (int a = 0; a < 3; ++a) {
      for (int r = 0; r < kRows; ++r) {
        grid.GetCell(r, 2 + 3 * a)->SetText(std::to_wstring(round % 1000 + r) + L".25 ");
      }
      grid.RedrawColumn(2 + 3 * a);
    }
    grid.viewport()->render(&image);
  }
};

struct PeerTable {
  QTableWidget table{kRows, kCols};
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  PeerTable() {
    table.resize(kWidth, kHeight);
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    table.setFont(font);
    const int h = kHeight / kRows;
    for (int r = 0; r < kRows; ++r) table.setRowHeight(r, r == 0 ? kHeight - 24 * h : h);
    table.setColumnWidth(0, 171);
    for (int a = 0; a < 3; ++a) {
      table.setColumnWidth(1 + 3 * a, 150);
      table.setColumnWidth(2 + 3 * a, 124);
      table.setColumnWidth(3 + 3 * a, 100);
      table.setSpan(0, 1 + 3 * a, 1, 3);
    }
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) table.setItem(r, c, new QTableWidgetItem);
    for (int r = 2; r < kRows; ++r) {
      table.item(r, 0)->setText(QStringLiteral("      Velocity RMS"));
      table.item(r, 0)->setBackground(QColor(235, 249, 225));
      for (int a = 0; a < 3; ++a) {
        table.item(r, 1 + 3 * a)->setText(QStringLiteral("     10 - 1kHz"));
        table.item(r, 2 + 3 * a)->setTextAlignment(Qt::AlignCenter);
        table.item(r, 2 + 3 * a)->setForeground(QColor(52, 133, 199));
        table.item(r, 3 + 3 * a)->setText(QStringLiteral("    mm/s"));
      }
    }
  }
  void Update(int round) {
    for (int a = 0; a < 3; ++a)
      for (int r = 0; r < kRows; ++r)
        table.item(r, 2 + 3 * a)
            ->setText(QString::number(round % 1000 + r) + QStringLiteral(".25 "));
    table.viewport()->render(&image);
  }
};

void BM_OurGrid(benchmark::State& state) {
  OurGrid g;
  int round = 0;
  for (auto _ : state) g.Update(++round);
}

void BM_QTableWidget(benchmark::State& state) {
  PeerTable t;
  int round = 0;
  for (auto _ : state) t.Update(++round);
}

// Both in one loop: the time is ours, x_qtablewidget is ours over the table's.
void BM_OurGridBesideQTableWidget(benchmark::State& state) {
  OurGrid g;
  PeerTable t;
  int round = 0;
  double ours = 0, peer = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    ++round;
    const auto t0 = Clock::now();
    g.Update(round);
    const auto t1 = Clock::now();
    t.Update(round);
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    peer += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["x_qtablewidget"] = peer > 0 ? ours / peer : 0;
}

BENCHMARK(BM_OurGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTableWidget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurGridBesideQTableWidget)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
