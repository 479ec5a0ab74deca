/*
 * Builds an MDI child for one sensor: it keeps the view kind and sensor handle, deletes itself on
 * close, and holds a placeholder widget named after the measurement or trend kind.
 */
#include "ui/sensor_views.h"

#include <QWidget>

namespace kmx::app {

SensorViewFrame::SensorViewFrame(SensorViewKind kind, int sensorHandle, const QString& title,
                                 QWidget* parent)
    : QMdiSubWindow(parent), kind_(kind), sensorHandle_(sensorHandle) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  setMinimumSize(300, 200);
  auto* view = new QWidget(this);
  view->setObjectName(kind == SensorViewKind::Measurement ? QStringLiteral("MeasurementView")
                                                          : QStringLiteral("TrendView"));
  view->setAccessibleName(title);
  setWidget(view);
}

}  // namespace kmx::app
