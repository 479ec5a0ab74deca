// A shown, active grid that records every notification it gets, and helpers to find its open
// editor and to read pixels of what it paints.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <string>
#include <vector>

#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"

namespace tabulontest {

struct Notice {
  int code;
  int row;
  int col;
  UINT mask;
  LPARAM key;
  std::wstring text;
  QWidget* from;
};

class RecordingGrid : public CGridCtrl {
 public:
  using CGridCtrl::CGridCtrl;
  std::vector<Notice> notices;
  std::function<void()> onEndEdit;  // runs inside the end-of-edit handling

  void OnEndEditCell(int nRow, int nCol, const std::wstring& str) override {
    if (onEndEdit) onEndEdit();
    CGridCtrl::OnEndEditCell(nRow, nCol, str);
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == Quarn::Grid::NotifyEvent::Type()) {
      const GV_DISPINFO* i = static_cast<Quarn::Grid::NotifyEvent*>(e)->Info();
      notices.push_back({i->hdr.code, i->item.row, i->item.col, i->item.mask, i->item.lParam,
                         i->item.strText, i->hdr.hwndFrom});
    }
    return CGridCtrl::event(e);
  }
};

// Records notifications sent to a plain window (a grid's parent or owner).
class RecordingWindow : public QWidget {
 public:
  std::vector<Notice> notices;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == Quarn::Grid::NotifyEvent::Type()) {
      const GV_DISPINFO* i = static_cast<Quarn::Grid::NotifyEvent*>(e)->Info();
      notices.push_back({i->hdr.code, i->item.row, i->item.col, i->item.mask, i->item.lParam,
                         i->item.strText, i->hdr.hwndFrom});
      return true;
    }
    return QWidget::event(e);
  }
};

// rows x cols cells of 60 x 20 pixels with one fixed row and column, in an active window.
inline void SetUpGrid(CGridCtrl& grid, int rows = 5, int cols = 4, int width = 400,
                      int height = 200) {
  grid.SetRowCount(rows);
  grid.SetColumnCount(cols);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  for (int c = 0; c < cols; ++c) grid.SetColumnWidth(c, 60);
  for (int r = 0; r < rows; ++r) grid.SetRowHeight(r, 20);
  grid.setFrameShape(QFrame::NoFrame);
  grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid.resize(width, height);
  grid.show();
  grid.activateWindow();
  (void)QTest::qWaitForWindowActive(&grid);
}

template <class Editor>
Editor* OpenEditor(const CGridCtrl& grid) {
  for (Editor* e : grid.viewport()->findChildren<Editor*>()) {
    if (e->isVisible()) return e;
  }
  return nullptr;
}

inline void Pump() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void Press(QWidget* w, int qtKey, const QString& text = {},
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent e(QEvent::KeyPress, qtKey, mods, text);
  QCoreApplication::sendEvent(w, &e);
}

inline void Release(QWidget* w, int qtKey, const QString& text = {}) {
  QKeyEvent e(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &e);
}

// What the grid's viewport shows, painted onto an image of its size.
inline QImage Render(CGridCtrl& grid) {
  QImage img(grid.viewport()->size(), QImage::Format_RGB32);
  img.fill(Qt::magenta);
  QPainter p(&img);
  p.setFont(grid.font());
  grid.DrawGrid(&p, img.rect());
  return img;
}

inline COLORREF Pixel(const QImage& img, int x, int y) {
  const QRgb c = img.pixel(x, y);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

}  // namespace tabulontest
