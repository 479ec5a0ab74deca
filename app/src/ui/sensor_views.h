// The MDI children that show one sensor: the measurement view and the trend view. For now each is
// a frame with its title and its sensor; their charts, grid and acquisition come with their own
// classes.
#pragma once

#include <QMdiSubWindow>

namespace kmx::app {

// 1 and 2 are what closing a view reports, 0 that none was open.
enum class SensorViewKind { None = 0, Measurement = 1, Trend = 2 };

class SensorViewFrame : public QMdiSubWindow {
  Q_OBJECT
 public:
  SensorViewFrame(SensorViewKind kind, int sensorHandle, const QString& title,
                  QWidget* parent = nullptr);
  SensorViewKind kind() const { return kind_; }
  int sensorHandle() const { return sensorHandle_; }

 private:
  SensorViewKind kind_;
  int sensorHandle_;
};

}  // namespace kmx::app
