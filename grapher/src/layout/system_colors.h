#pragma once
// The one desktop colour the chart takes from the system: the button face of panels.
#include <QGuiApplication>
#include <QPalette>

#include "quarn/chart/geometry.h"

namespace Quarn::Chart::detail {

inline COLORREF ButtonFaceColor() {
  if (QGuiApplication::instance() == nullptr) return RGB(240, 240, 240);
  const QColor c = QGuiApplication::palette().color(QPalette::Button);
  return RGB(c.red(), c.green(), c.blue());
}

}  // namespace Quarn::Chart::detail
